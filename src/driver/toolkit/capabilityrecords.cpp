#include "driver/toolkit/capabilityrecords.h"

#include "foundation/utils/stringutils.h"

using namespace RkDeviceModel;

namespace CapabilityRecords {
namespace {

USHORT GreyChannelOf(GrayRendering rendering) {
  switch (rendering) {
    case GrayRendering::NTSC: return C_GREY_NTSC;
    case GrayRendering::GrayCcd: return C_GREY_CCD;
    case GrayRendering::GrayCcdEmulated: return C_GREY_CCD_EMULATION;
    case GrayRendering::Red: return C_GREY_RED;
    case GrayRendering::Green: return C_GREY_GREEN;
    case GrayRendering::Blue: return C_GREY_BLUE;
    default: return 0;
  }
}

template <class Record>
Record WithCommonFields(const ADF3_CAPABILITIES& feeder) {
  Record record{};
  record.byHasADF = feeder.byHasADF;
  std::ranges::copy(feeder.byModelNumber, record.byModelNumber);
  record.wADFType = feeder.wADFType;
  record.wOpticalResolution = feeder.wOpticalResolution;
  record.wMaximumXResolution = feeder.wMaximumXResolution;
  record.wMaximumYResolution = feeder.wMaximumYResolution;
  record.wMinimumResolution = feeder.wMinimumResolution;
  record.dwMaximumWidth = feeder.dwMaximumWidth;
  record.dwMinimumWidth = feeder.dwMinimumWidth;
  record.dwMaximumHeight = feeder.dwMaximumHeight;
  record.dwMinimumHeight = feeder.dwMinimumHeight;
  record.dwScanModesSupported = feeder.dwScanModesSupported;
  record.dwScanOptionsSupported = feeder.dwScanOptionsSupported;
  record.wGreyChannelsSupported = feeder.wGreyChannelsSupported;
  std::ranges::copy(feeder.byColorBitsPerChannel, record.byColorBitsPerChannel);
  std::ranges::copy(feeder.byGreyBitsPerChannel, record.byGreyBitsPerChannel);
  record.dwGammaEntriesPerChannel = feeder.dwGammaEntriesPerChannel;
  record.dwGammaMaxEntryValue = feeder.dwGammaMaxEntryValue;
  record.dwGammaBytesPerEntry = feeder.dwGammaBytesPerEntry;
  return record;
}

}  // namespace

ColorSupport Summarise(const std::vector<ColorEntry>& entries) {
  ColorSupport support;
  for (const ColorEntry& entry : entries) {
    if (entry.ColorType == ColorType::K1) support.scanModes |= C_MODE_BW;
    if (entry.ColorType == ColorType::Color8) support.scanModes |= C_MODE_COLOR;
    if (entry.ColorType == ColorType::Gray8) {
      support.scanModes |= C_MODE_GREYSCALE;
      for (const GrayRendering rendering : entry.GrayRenderings) {
        support.greyChannels |= GreyChannelOf(rendering);
      }
    }
    if (std::ranges::count(entry.ImageTransforms, ImageTransform::Sharpening) > 0) support.canSharpen = true;
  }
  return support;
}

void CopyModelName(IScanCapabilities& device, std::span<BYTE> field) {
  std::wstring name;
  device.GetModelName(name);
  const std::string text = RkUtils::CStringUtils::Narrow(name, CP_THREAD_ACP).substr(0, field.size() - 1);
  *std::ranges::copy(text, field.begin()).out = 0;
}

ADF_CAPABILITIES ToAdf(const ADF3_CAPABILITIES& feeder) {
  return WithCommonFields<ADF_CAPABILITIES>(feeder);
}

ADF2_CAPABILITIES ToAdf2(const ADF3_CAPABILITIES& feeder) {
  auto record = WithCommonFields<ADF2_CAPABILITIES>(feeder);
  record.byADFCanDetectEndOfPage = feeder.byADFCanDetectEndOfPage;
  record.dwADFOptionsSupported = feeder.dwADFOptionsSupported;
  record.dwDuplexMaximumWidth = feeder.dwDuplexMaximumWidth;
  record.dwDuplexMinimumWidth = feeder.dwDuplexMinimumWidth;
  record.dwDuplexMaximumHeight = feeder.dwDuplexMaximumHeight;
  record.dwDuplexMinimumHeight = feeder.dwDuplexMinimumHeight;
  return record;
}

}  // namespace CapabilityRecords
