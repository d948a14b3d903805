#pragma once

#include <cstdint>
#include <vector>

namespace RkDeviceModel {

// Each value is the 1-based position of its text in the schema's enumeration, so the order is fixed. None
// stands for a text that is missing or not recognised.

enum class ScanFormat : uint32_t { None, Raw, Jpeg, Pdf, Tiff, Png };
enum class ColorSpace : uint32_t { None, K, Gray, Color, Cyborg };
enum class BitDepth : uint32_t { None, One, Eight, Sixteen };
enum class InputSource : uint32_t { None, Platen, Adf };
enum class GrayRendering : uint32_t { None, NTSC, GrayCcd, GrayCcdEmulated, Red, Green, Blue };
enum class ContentType : uint32_t { None, Photo, Document };
enum class AdfOption : uint32_t { None, DetectPaperLoaded, SelectSinglePage, Duplex };
enum class ColorType : uint32_t { None, K1, Gray8, Gray16, Color8, Color16, Cyborg8, Cyborg16 };

enum class ImageTransform : uint32_t {
  None,
  ToneMap,
  Sharpening,
  NoiseRemoval,
  Intent,
  BwHardwareDiffusion,
  BwThreshold,
};

enum class InputSourceOption : uint32_t {
  None,
  Preview,
  VerticalRealignmentMayBeNeeded,
  HeightKnownAtEnd,
  HeightKnownAtStart,
  WidthKnownAtEnd,
  WidthKnownAtStart,
};

// One resolution of an input source, in dots per inch.
struct ResolutionEntry {
  uint32_t XResolution = 0;
  uint32_t YResolution = 0;
  uint32_t NumCcd = 0;
  std::vector<ColorType> ColorTypes;

  bool operator==(const ResolutionEntry&) const = default;
};

// What the scanner can deliver in one colour type.
struct ColorEntry {
  RkDeviceModel::ColorType ColorType{};
  std::vector<ScanFormat> Formats;
  std::vector<ImageTransform> ImageTransforms;
  std::vector<GrayRendering> GrayRenderings;

  bool operator==(const ColorEntry&) const = default;
};

// What a scan job asks of the device. Positions and sizes are in 1/300 inch.
struct ScanSettingsInfo {
  uint32_t XResolution = 0;
  uint32_t YResolution = 0;
  uint32_t XStart = 0;
  uint32_t Width = 0;
  uint32_t YStart = 0;
  uint32_t Height = 0;
  ScanFormat Format{};
  uint32_t CompressionQFactor = 0;
  RkDeviceModel::ColorSpace ColorSpace{};
  RkDeviceModel::BitDepth BitDepth{};
  InputSource InputSourceType{};
  RkDeviceModel::GrayRendering GrayRendering{};
  uint32_t ToneMapGamma = 0;
  uint32_t ToneMapBrightness = 0;
  uint32_t ToneMapContrast = 0;
  uint32_t ToneMapHighlite = 0;
  uint32_t ToneMapShadow = 0;
  uint32_t ToneMapThreshold = 0;
  uint32_t SharpeningLevel = 0;
  uint32_t NoiseRemoval = 0;
  RkDeviceModel::ContentType ContentType{};
  bool AdfDuplex = false;
  bool AdfSelectSinglePage = false;
};

}  // namespace RkDeviceModel
