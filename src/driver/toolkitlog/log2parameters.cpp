#include "driver/toolkitlog/dumpwords.h"
#include "driver/toolkitlog/log2.h"

namespace {

using namespace DumpWords;
using RkUtils::Format;

std::wstring ScanMode(const SCANNER_PARAMETERS& scan) {
  const auto mapping = [&](std::span<const DumpWord> mappings) {
    return L", Mapping =  " + CDumpText::Name(scan.byACDmapping, mappings, L"unknown mapping value %u)");
  };
  switch (scan.dwScanMode) {
    case C_MODE_ACD_COLOR:
      return Format(L"ACD_COLOR (ACD sensitivity = %u", scan.byACDsensitivity) + mapping(kTwoWayMappings);
    case C_MODE_ACD_CGB:
      return Format(L"ACD_CGB (ACD sensitivity = %u, ACD sensitivity BW = %u", scan.byACDsensitivity,
                    scan.byACDsensitivityBW) +
             mapping(kThreeWayMappings);
    default: return CDumpText::Name(scan.dwScanMode, kScanModes);
  }
}

// What follows an option's name on its own line.
std::wstring OptionValue(ULONG option, const SCANNER_PARAMETERS& scan) {
  switch (option) {
    case C_HW_ROTATE_90: return L" (HW does rotation 90 degrees CW)";
    case C_HW_ROTATE_270: return L" (HW does rotation 270 degrees CW)";
    case C_HW_ROTATE_UPRIGHT: return L" (rotate upright automatically)";
    case C_BW_THRESHOLD: return Format(L" (dwBWThreshold = %u)", scan.dwBWThreshold);
    case C_TONEMAP_PARAMETERS: return L":";
    case C_NOISE_REMOVAL: return Format(L" (byNoizeRemovalLevel = %u)", scan.byNoiseRemovalLevel);
    case C_SHARPSMOOTH:
      return Format(L" (cSharpSmoothLevel = %d)", static_cast<signed char>(scan.cSharpSmoothLevel));
    case C_CONTENT_TYPE:
      return L" (byContentType = " + CDumpText::Name(scan.byContentType, kContentTypes, L"unknown type %u");
    case C_BLANK_PAGE_DETECT: return Format(L" (byBlankPageSensitivity = %u)", scan.byBlankPageSensitivity);
    case C_AUTO_CROP:
      return L" (Auto Crop Type = " +
             CDumpText::Name(scan.byAutoCropType, kAutoCropTypes, L"unknown type %u");
    case C_AUTO_ORIENTATION:
      return scan.byAutoOrientQualityMode ? L" (quality (full page) algorithm)"
                                          : L" (speed (1/2 page) algorithm)";
    case C_EDGE_ERASE:
      return scan.dwScanOptions & C_AUTO_ORIENTATION ? L" (auto-orient is ON)" : L" (auto-orient is OFF)";
    default: return {};
  }
}

void AddTonemap(CDumpText& dump, const TONEMAP_PARAMETERS& tonemap) {
  dump.Line(L"      wGamma = ", Format(L"%g", tonemap.wGamma / 1000.0));
  dump.Line(L"      byBrightness = ", tonemap.byBrightness);
  dump.Line(L"      byContrast = ", tonemap.byContrast);
  dump.Line(L"      wHighlight = ", tonemap.wHighlight);
  dump.Line(L"      wShadow = ", tonemap.wShadow);
}

void AddEdgeErase(CDumpText& dump, const SCANNER_PARAMETERS& scan) {
  dump.Line(L"      Top Edge Erase (1/10 in) = ", scan.byEdgeEraseTop);
  if (scan.dwScanOptions & C_AUTO_ORIENTATION) return;
  dump.Line(L"      Bottom Edge Erase (1/10 in) = ", scan.byEdgeEraseBottom);
  dump.Line(L"      Left Edge Erase (1/10 in) = ", scan.byEdgeEraseLeft);
  dump.Line(L"      Right Edge Erase (1/10 in) = ", scan.byEdgeEraseRight);
  dump.Line(L"      Fill Color = ", dump.Name(scan.byFillColor, kFillColors, L"undefined: %u"));
}

void AddExclusions(CDumpText& dump, const SCANNER_PARAMETERS& scan) {
  dump.Line(L"      Top Exclusion (1/10 in) = ", scan.byAutoXclusionTop);
  dump.Line(L"      Bottom Exclusion (1/10 in) = ", scan.byAutoXclusionBottom);
  dump.Line(L"      Left Exclusion (1/10 in) = ", scan.byAutoXclusionLeft);
  dump.Line(L"      Right Exclusion (1/10 in) = ", scan.byAutoXclusionRight);
}

void AddOptions(CDumpText& dump, const SCANNER_PARAMETERS& scan) {
  dump.Line(L"Scan Options = ");
  for (const Option& option : kScanOptions) {
    if (!(scan.dwScanOptions & option.bit)) continue;
    dump.Line(L"   ", option.name + OptionValue(option.bit, scan));
    switch (option.bit) {
      case C_TONEMAP_PARAMETERS: AddTonemap(dump, scan.tonemap); break;
      case C_EDGE_ERASE: AddEdgeErase(dump, scan); break;
      case C_AUTO_EXCLUSION_AREAS: AddExclusions(dump, scan); break;
      case C_AUTO_ORIENTATION:
        dump.Line(L"   C_AUTO_ORIENTATION language = ", dump.Name(scan.byAutoOrientLanguage, kLanguages));
        break;
    }
  }
}

std::wstring DescribeParameters(const SCANNER_PARAMETERS& scan) {
  CDumpText dump(L" << SCANNER PARAMETERS >>> ");
  dump.Line(L"PixelLeft = ", scan.dwLeft);
  dump.Line(L"PixelTop = ", scan.dwTop);
  dump.Line(L"PixelWidth = ", scan.dwWidth);
  dump.Line(L"PixelLength = ", scan.dwLength);
  dump.Line(L"PageWidth = ", scan.dwPageWidth);
  dump.Line(L"PageHeight = ", scan.dwPageHeight);
  dump.Line(L"Scan Mode = ", ScanMode(scan));
  AddOptions(dump, scan);
  dump.Line(L"Bits Per Channel = ", scan.byBitsPerChannel);
  dump.Line(L"X Resolution = ", scan.wXResolution);
  dump.Line(L"Y Resolution = ", scan.wYResolution);
  dump.Line(L"Grey Channel = ", dump.Name(scan.wGreyChannel, kGreyChannels));
  dump.Line(L"Scan Method = ", dump.Name(scan.wScanMethod, kScanMethods));
  dump.Line(dump.Name(scan.wFeedEdge, kFeedEdges));
  return dump.Text();
}

std::wstring DescribeBuffer(const BUFFER_INFO& info) {
  CDumpText dump(L" << BUFFER_INFO >>> ");
  dump.Line(L"Bytes Per Line = ", info.dwBytesPerLine);
  dump.Line(L"Pixel Width = ", info.dwPixelWidth);
  dump.Line(L"Pixel Height = ", info.dwPixelHeight);
  return dump.Text();
}

}  // namespace

void CLog2::DumpScannerParameters(const SCANNER_PARAMETERS* parameters) noexcept {
  Dump(parameters, DescribeParameters);
}

void CLog2::DumpBufferInfo(const BUFFER_INFO* info) noexcept {
  Dump(info, DescribeBuffer);
}
