#include <algorithm>

#include "driver/toolkitlog/dumpwords.h"
#include "driver/toolkitlog/log2.h"

// The platen's record and the three of the feeder share most of their fields by name, though not by offset.
namespace {

using namespace DumpWords;
using RkUtils::Format;

std::wstring OptionList(ULONG bits, std::span<const Option> options) {
  std::wstring text;
  for (const Option& option : options) {
    if (bits & option.bit) {
      text += Format(L"%s%s %s", &option == options.data() ? L"" : L"| ", option.name, option.remark);
    }
  }
  return text;
}

// The arrays of the records end at a zero or, when they are full, without one.
std::span<const BYTE> UpToZero(std::span<const BYTE> values) {
  return {values.begin(), std::ranges::find(values, 0)};
}

std::wstring ModelText(std::span<const BYTE> model) {
  model = UpToZero(model);
  return {model.begin(), model.end()};
}

std::wstring DepthList(std::span<const BYTE> depths) {
  std::wstring text;
  for (const BYTE depth : UpToZero(depths)) text += Format(L"%u, ", depth);
  return text;
}

void AddLimits(CDumpText& dump, const auto& caps) {
  dump.Line(L"OpticalResolution = ", caps.wOpticalResolution);
  dump.Line(L"Maximum X Resolution = ", caps.wMaximumXResolution);
  dump.Line(L"Maximum Y Resolution = ", caps.wMaximumYResolution);
  dump.Line(L"Minimum Resolution = ", caps.wMinimumResolution);
  dump.Line(L"Maximum Width = ", caps.dwMaximumWidth);
  dump.Line(L"Minimum Width = ", caps.dwMinimumWidth);
  dump.Line(L"Maximum Height = ", caps.dwMaximumHeight);
  dump.Line(L"Minimum Height = ", caps.dwMinimumHeight);
}

void AddModes(CDumpText& dump, const auto& caps) {
  dump.Line(L"Scan Modes Supported = ", dump.Bits(caps.dwScanModesSupported, kScanModeBits));
  dump.Line(L"Scan Options Supported = ", OptionList(caps.dwScanOptionsSupported, kScanOptions));
  dump.Line(L"Grey Channels Supported = ", dump.Bits(caps.wGreyChannelsSupported, kGreyChannelBits));
}

void AddSensor(CDumpText& dump, const auto& caps) {
  dump.Line(L"Supported Color Bits per pixel = ", DepthList(caps.byColorBitsPerChannel));
  dump.Line(L"Supported Grey Bits per pixel = ", DepthList(caps.byGreyBitsPerChannel));
  dump.Line(L"Gamma Entries Per Channel = ", caps.dwGammaEntriesPerChannel);
  dump.Line(L"Gamma Maximum Entry Value = ", caps.dwGammaMaxEntryValue);
  dump.Line(L"Gamma Bytes Per Entry = ", caps.dwGammaBytesPerEntry);
  if (caps.wGreyChannelsSupported & C_GREY_CCD) {
    dump.Line(L"Maximum optical Grey CCD resolution = ", caps.wMaxGreyCCDResolution);
  }
}

void AddProcessing(CDumpText& dump, const auto& caps) {
  const ULONG options = caps.dwScanOptionsSupported;
  if (options & C_SHARPSMOOTH) {
    dump.Flag(L"Can Sharpen = ", caps.byCanSharpen);
    dump.Flag(L"Can Smooth = ", caps.byCanSmooth);
    dump.Line(L"Sharp/Smooth default = ", static_cast<signed char>(caps.cSharpSmoothDefault));
  }
  if (options & C_NOISE_REMOVAL) dump.Line(L"Noise Removal default = ", caps.byNoiseRemovalDefault);
  if (options & C_BLANK_PAGE_DETECT) {
    dump.Line(L"Blank page sensitivity levels = ", caps.byBlankPageSensitivityLevels);
  }
  if (caps.dwScanModesSupported & (C_MODE_ACD_COLOR | C_MODE_ACD_CGB)) {
    dump.Line(L"AutoColor Detect sensitivity levels = ", caps.byACDsensitivityLevels);
  }
  if (caps.dwScanModesSupported & C_MODE_ACD_CGB) {
    dump.Line(L"AutoColor Detect sensitivity levels BW = ", caps.byACDsensitivityLevelsBW);
  }
  if (caps.bySupportedFillColors != 0) {
    dump.Line(L"Supported Fill Colors = ", dump.Bits(caps.bySupportedFillColors, kFillColorBits));
  }
  if (options & C_AUTO_CROP) {
    dump.Line(L"Supported Auto Crop Types = ", dump.Bits(caps.bySupportedAutoCropTypes, kAutoCropBits));
  }
  if (options & C_AUTO_ORIENTATION) {
    dump.Line(L"Supported Auto Orient Languages = ",
              dump.Bits(caps.dwAutoOrientSupportedLanguages, kLanguageBits));
  }
}

void AddFeeder(CDumpText& dump, const auto& caps) {
  dump.Flag(L"Has ADF = ", caps.byHasADF);
  dump.Line(L"Model Number = ", ModelText(caps.byModelNumber));
  dump.Line(L"ADF Type = ", dump.Name(caps.wADFType, kAdfTypes));
}

void AddPageDetection(CDumpText& dump, const auto& caps) {
  dump.Flag(L"ADF can detect end of page = ", caps.byADFCanDetectEndOfPage);
  dump.Flag(L"ADF can feed and detect page length = ", caps.byADFFeedCanDetectLengthOfPage);
}

void AddFeederLimits(CDumpText& dump, const auto& caps) {
  dump.Line(L"ADF Options Supported = ", OptionList(caps.dwADFOptionsSupported, kAdfOptions));
  AddLimits(dump, caps);
  dump.Line(L"Maximum Width Duplex = ", caps.dwDuplexMaximumWidth);
  dump.Line(L"Minimum Width Duplex = ", caps.dwDuplexMinimumWidth);
  dump.Line(L"Maximum Height Duplex = ", caps.dwDuplexMaximumHeight);
  dump.Line(L"Minimum Height Duplex = ", caps.dwDuplexMinimumHeight);
  if (caps.dwADFOptionsSupported & C_ADF_LONGPAGE_MODE) {
    dump.Line(L"Long Page Maximum Height = ", caps.dwLongPageMaximumHeight);
    dump.Line(L"Duplex Long Page Maximum Height = ", caps.dwDuplexLongPageMaximumHeight);
  }
}

void AddExtraLength(CDumpText& dump, const auto& caps, const wchar_t* overscanLabel) {
  if (caps.dwADFOptionsSupported & C_ADF_OVERSCAN) dump.Line(overscanLabel, caps.dwOverscanYDelta);
  if (caps.dwADFOptionsSupported & (C_ADF_ELP_MODE | C_ADF_ELP_MODE_SLOW)) {
    dump.Line(L"Extra Long Page Maximum Height = ", caps.dwELPMaximumHeight);
    dump.Line(L"Extra Long Page Duplex Maximum Height = ", caps.dwDuplexELPMaximumHeight);
    dump.Line(L"Extra Long Page Max Resolution= ", caps.wMaxELPResolution);
  }
}

std::wstring DescribeScanner(const SCANNER_CAPABILITIES& caps) {
  CDumpText dump(L" <<< SCANNER CAPABILITIES >>> ");
  dump.Line(L"ModelNumber = ", ModelText(caps.byModelNumber));
  dump.Line(L"LampWarmupTime = ", caps.wLampWarmupTime);
  AddLimits(dump, caps);
  dump.Line(L"Pixel Order = ", dump.Name(caps.wRawPixelOrder, kPixelOrders, L"Unknown Type: %u"));
  dump.Line(L"Pixel Packing = ", caps.wPixelPacking == C_PACKING_PACKED ? L"PACKED" : L"PLANAR");
  AddModes(dump, caps);
  dump.Line(L"Scanner Paper Path = ", caps.wPaperPath == C_PATH_FLATBED ? L"Flatbed" : L"Scroll");
  dump.Line(L"Gamma Table Size (obsolete)= ", caps.wGammaTableSize);
  AddSensor(dump, caps);
  if (caps.dwMaxRotationBytes != 0) dump.Line(L"Max flatbed HW rotation bytes = ", caps.dwMaxRotationBytes);
  AddProcessing(dump, caps);
  return dump.Text();
}

std::wstring DescribeAdf(const ADF_CAPABILITIES& caps) {
  CDumpText dump(L" << ADF CAPABILITIES >>> ");
  AddFeeder(dump, caps);
  AddLimits(dump, caps);
  AddModes(dump, caps);
  dump.Line(L"Gamma Table Size (obsolete) = ", caps.wGammaTableSize);
  AddSensor(dump, caps);
  AddProcessing(dump, caps);
  return dump.Text();
}

std::wstring DescribeAdf2(const ADF2_CAPABILITIES& caps) {
  CDumpText dump(L" << ADF2_CAPABILITIES >>> ");
  AddFeeder(dump, caps);
  AddPageDetection(dump, caps);
  AddFeederLimits(dump, caps);
  AddModes(dump, caps);
  AddSensor(dump, caps);
  AddExtraLength(dump, caps, L"Overscan Y Delta (300 dpi)= ");
  AddProcessing(dump, caps);
  return dump.Text();
}

std::wstring DescribeAdf3(const ADF3_CAPABILITIES& caps) {
  CDumpText dump(L" << ADF3_CAPABILITIES >>> ");
  AddFeeder(dump, caps);
  AddPageDetection(dump, caps);
  dump.Flag(L"ADF has Hardware Duplex toggle = ", caps.byHasHWDuplexToggle);
  dump.Flag(L"ADF reverses page order = ", caps.byADFReverseOrder);
  if (caps.byHasHWDuplexToggle) {
    dump.Line(L"ADF Hardware Duplex toggle type: ", dump.Bits(caps.wHWDuplexToggleType, kDuplexToggleBits));
  }
  AddFeederLimits(dump, caps);
  AddModes(dump, caps);
  AddSensor(dump, caps);
  dump.Line(L"Max Feeder Capacity = ", caps.wMaxFeederCapacity);
  dump.Line(L"Rotation = ", caps.wRotation);
  AddExtraLength(dump, caps, L"Overscan Y Delta (300 dpi):");
  AddProcessing(dump, caps);
  return dump.Text();
}

std::wstring ExcludedCompressions(ULONG types) {
  return types == 0 ? L"none" : CDumpText::Bits(types & ~C_COMPRESS_NONE, kCompressionBits);
}

std::wstring DescribeCompression(const COMPRESSION_CAPABILITIES& caps) {
  CDumpText dump(L" << COMPRESSION_CAPABILITIES >>> ");
  dump.Line(L"Types of Compression = ", dump.Bits(caps.dwTypesOfCompression, kCompressionBits));
  const wchar_t* defaultType = dump.Find(caps.dwDefaultCompressionType, kDefaultCompressions);
  dump.Line(L"Default Compression Type = ", defaultType ? defaultType : L"<unknown type> ");
  dump.Line(L"Compression Longevity = ", OptionList(caps.dwCompressionLongevity, kCompressionLongevities));
  dump.Line(L"JPEG Minimum Level = ", caps.dwJPEGLevelMinimum);
  dump.Line(L"JPEG Maximum Level = ", caps.dwJPEGLevelMaximum);
  dump.Line(L"Compression Options = ", OptionList(caps.dwCompressionOptions, kCompressionOptions));
  dump.Line(
      L"Maximum Hardware Compression Resolution = ",
      caps.wMaxHWCompressionResolution == 0 ? L"None" : std::to_wstring(caps.wMaxHWCompressionResolution));
  dump.Line(L"Compression methods not supported for Color Scan = ",
            ExcludedCompressions(caps.dwExcludeColorCompressionTypes));
  dump.Line(L"Compression methods not supported for Greyscale scan = ",
            ExcludedCompressions(caps.dwExcludeGreyscaleCompressionTypes));
  dump.Line(L"Compression methods not supported for B/W scan = ",
            ExcludedCompressions(caps.dwExcludeBWCompressionTypes));
  return dump.Text();
}

template <class Entry, size_t capacity>
std::span<const Entry> Filled(const Entry (&entries)[capacity], size_t count) {
  return {entries, std::min(count, capacity)};
}

std::wstring DescribeResolutions(const RESCCD_CAPABILITIES& caps, WORD scanMethod) {
  CDumpText dump(L" << RESCCD_CAPABILITIES >>> ");
  const wchar_t* method = dump.Find(scanMethod, kScanMethods);
  dump.Line(L"<< Scan Method = ",
            method ? Format(L"%s >>", method) : Format(L"unknown type: 0x >>%x", scanMethod));
  dump.Line(L"wDiscreteResCount = ", caps.wDiscreteResCount);
  dump.Line(L"wContinuousResCount = ", caps.wContinuousResCount);
  dump.Line(L"X Magnification % = ",
            caps.dwXMagCorrectDiscrete == 0 ? L"none" : Format(L"%g", caps.dwXMagCorrectDiscrete / 100.0));

  std::wstring discrete;
  for (const auto& [x, y, ccds] : Filled(caps.wDiscreteRes, caps.wDiscreteResCount)) {
    discrete += Format(L"[%u,%u,%u], ", x, y, ccds);
  }
  if (!discrete.empty()) dump.Line(L"Discrete resolutions [x,y,CCD] = ", discrete);

  std::wstring ranges;
  for (const auto& [minX, maxX, minY, maxY, ccds, same] :
       Filled(caps.wContinuousRes, caps.wContinuousResCount)) {
    ranges += Format(L"[%u - %u, %u - %u, %u, %s], ", minX, maxX, minY, maxY, ccds, dump.Boolean(same));
  }
  if (!ranges.empty()) {
    dump.Line(L"Continuous resolutions [minX - maxY, minY - maxY, CCD, XY Same] = ", ranges);
  }
  return dump.Text();
}

}  // namespace

void CLog2::DumpScannerCapabilities(const SCANNER_CAPABILITIES* caps) noexcept {
  Dump(caps, DescribeScanner);
}

void CLog2::DumpAdfCapabilities(const ADF_CAPABILITIES* caps) noexcept {
  Dump(caps, DescribeAdf);
}

void CLog2::DumpAdf2Capabilities(const ADF2_CAPABILITIES* caps) noexcept {
  Dump(caps, DescribeAdf2);
}

void CLog2::DumpAdf3Capabilities(const ADF3_CAPABILITIES* caps) noexcept {
  Dump(caps, DescribeAdf3);
}

void CLog2::DumpCompressionCapabilities(const COMPRESSION_CAPABILITIES* caps) noexcept {
  Dump(caps, DescribeCompression);
}

void CLog2::DumpResCcdCapabilities(const RESCCD_CAPABILITIES* caps, WORD scanMethod) noexcept {
  Dump(caps, [&](const RESCCD_CAPABILITIES& record) { return DescribeResolutions(record, scanMethod); });
}
