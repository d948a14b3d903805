// The host's scan parameters: what lines they give, whether they are acceptable, and what the device is told.

#include "driver/toolkit/corvanerestscanner.h"

using namespace RkDeviceModel;

namespace {

// The device's tone scales run from 0 to 2000, the host's from 0 to 255.
constexpr uint32_t kNeutralTone = 1000;
constexpr uint32_t kHighlight = 179;
constexpr uint32_t kShadow = 25;
constexpr uint32_t kNeutralSharpening = 128;
constexpr uint32_t kDefaultThreshold = 128;

// The multiplication comes before the division, so only the end result is cut to a whole number.
// Level 128 gives 128 * 2 * 1000 / 256 = 1000, the neutral tone, and level 255 gives 1992.
uint32_t ToDeviceTone(BYTE level) {
  return level * 2 * kNeutralTone / 256;
}

// Null for a mode that the driver does not scan in.
const wchar_t* ModeWord(ULONG scanMode) {
  switch (scanMode) {
    case C_MODE_COLOR: return L"color";
    case C_MODE_GREYSCALE: return L"grey";
    case C_MODE_BW: return L"bw";
    default: return nullptr;
  }
}

// The template lets the flatbed's and the feeder's capabilities share one check, as long as both
// have these fields. Only the first entry of each depth list is compared. The default case stands
// for black and white, which relies on unknown modes having been refused before.
template <class Capabilities>
bool IsDepthOffered(const SCANNER_PARAMETERS& parameters, const Capabilities& offered) {
  switch (parameters.dwScanMode) {
    case C_MODE_COLOR: return parameters.byBitsPerChannel == offered.byColorBitsPerChannel[0];
    case C_MODE_GREYSCALE: return parameters.byBitsPerChannel == offered.byGreyBitsPerChannel[0];
    default: return parameters.byBitsPerChannel == 1;
  }
}

// GetBufferInfo has accepted the parameters.
HRESULT CheckScanMethod(CToolkitCall& call, const SCANNER_PARAMETERS& parameters) {
  const wchar_t* const mode = ModeWord(parameters.dwScanMode);
  switch (parameters.wScanMethod) {
    case C_METHOD_FLATBED:
      if (IsDepthOffered(parameters, call.State().m_ScannerCaps)) return S_OK;
      return call.Refuse(CERR_INVALID_PARAMETER, L"%s invalid %s bpc", call.Name(), mode);
    case C_METHOD_ADF:
      // MeasureArea's result can be dereferenced because the same parameters have already been
      // measured with success.
      call.Log(L"%s ADF Using length = %d (true height %d)", call.Name(),
               MeasureArea(parameters)->feederLines, parameters.dwLength);
      if (IsDepthOffered(parameters, call.State().m_AdfCaps)) return S_OK;
      return call.Refuse(CERR_INVALID_PARAMETER, L"%s bad adf %s bpc", call.Name(), mode);
    case C_METHOD_FLQ_POSITIVE:
    case C_METHOD_FLQ_NEGATIVE:
      return call.Refuse(CERR_INVALID_PARAMETER, L"%s flq negative not supported", call.Name());
    default: return S_OK;
  }
}

// The device states which compression types it excludes, so the inverted mask holds those it
// allows. JPEG needs both the session's choice and the mode's permission. In black and white the
// mask stays 0, so the scan is raw.
ScanFormat FormatOf(const SessionState& state) {
  const COMPRESSION_CAPABILITIES& offered = state.m_CompressionCaps;
  ULONG types = 0;
  if (state.m_ScanParams.dwScanMode == C_MODE_COLOR) types = ~offered.dwExcludeColorCompressionTypes;
  if (state.m_ScanParams.dwScanMode == C_MODE_GREYSCALE) types = ~offered.dwExcludeGreyscaleCompressionTypes;
  return state.m_dwCompressionType & types & C_COMPRESS_JPEG ? ScanFormat::Jpeg : ScanFormat::Raw;
}

ColorSpace ColorSpaceOf(ULONG scanMode) {
  if (scanMode == C_MODE_BW) return ColorSpace::K;
  return scanMode == C_MODE_GREYSCALE ? ColorSpace::Gray : ColorSpace::Color;
}

// The host's wish counts only if m_ScannerCaps reports C_CONTENT_TYPE, even for a feeder scan.
// Without that flag, or with a value that is neither photo nor document, the scan method decides
// and the scan goes on.
ContentType ContentTypeOf(CToolkitCall& call, const SessionState& state) {
  const bool feeder = state.m_ScanParams.wScanMethod == C_METHOD_ADF;
  const ContentType usual = feeder ? ContentType::Document : ContentType::Photo;
  if (!(state.m_ScannerCaps.dwScanOptionsSupported & C_CONTENT_TYPE)) return usual;

  switch (const BYTE asked = state.m_ScanParams.byContentType) {
    case C_CONTENT_PHOTO:
      call.Log(L"C_CONTENT_TYPE supported, Photo content specified");
      return ContentType::Photo;
    case C_CONTENT_DOCUMENT:
      call.Log(L"C_CONTENT_TYPE supported, Document content specified");
      return ContentType::Document;
    default:
      call.Log(L"invalid content type %d specified, defaulting content to %s", asked,
               feeder ? L"Document" : L"Photo");
      return usual;
  }
}

// Brightness and contrast follow the host only with C_TONEMAP_PARAMETERS set. Without it both are
// 1000, the same as a host level of 128.
void SendTones(IScanJob& job, const SCANNER_PARAMETERS& parameters) {
  const bool given = parameters.dwScanOptions & C_TONEMAP_PARAMETERS;
  job.set_GrayRendering(GrayRendering::NTSC);
  job.set_ToneMapGamma(kNeutralTone);
  job.set_ToneMapBrightness(given ? ToDeviceTone(parameters.tonemap.byBrightness) : kNeutralTone);
  job.set_ToneMapContrast(given ? ToDeviceTone(parameters.tonemap.byContrast) : kNeutralTone);
  job.set_ToneMapHighlite(kHighlight);
  job.set_ToneMapShadow(kShadow);
  job.set_SharpeningLevel(kNeutralSharpening);
  job.set_NoiseRemoval(0);
  // The threshold goes out as the host gave it, without ToDeviceTone.
  if (parameters.dwScanMode == C_MODE_BW) {
    job.set_ToneMapThreshold(parameters.dwScanOptions & C_BW_THRESHOLD ? parameters.dwBWThreshold
                                                                       : kDefaultThreshold);
  }
}

}  // namespace

// The order is mode, depth, area, because the line length cannot be worked out without the bits
// per pixel. SetScannerParameters calls this from inside its own WithLock callback, so the lock
// must admit a nested call on the same thread.
STDMETHODIMP CCorvaneRestScanner::GetBufferInfo(ULONG session, SCANNER_PARAMETERS* parameters,
                                                BUFFER_INFO* info, ULONG* error) {
  return Frame(session, error, {parameters}).WithLock([&](CToolkitCall& call) {
    const wchar_t* const mode = ModeWord(parameters->dwScanMode);
    if (!mode) return call.Refuse(CERR_INVALID_PARAMETER, L"%s bad data type", call.Name());
    const auto bits = BitsPerPixel(*parameters);
    if (!bits) return call.Refuse(CERR_INVALID_PARAMETER, L"%s bad %s bpc", call.Name(), mode);
    const auto area = MeasureArea(*parameters);
    // The length is computed in 64 bits but stored in 32. A width of 4294967295 pixels fits by
    // itself, yet at 24 bits per pixel it makes 12884901885 bytes and is refused.
    if (!area || BytesPerLine(area->pixelWidth, *bits) > ULONG_MAX) {
      return call.Refuse(CERR_INVALID_PARAMETER, L"%s bad scan area", call.Name());
    }
    // A null `info` is allowed and makes the call a mere check of the parameters.
    if (!info) return S_OK;

    info->dwPixelWidth = area->pixelWidth;
    info->dwPixelHeight = area->pixelHeight;
    // A started byte counts as a whole one: 2551 pixels at 1 bit are 318.875 bytes, so the line
    // takes 319.
    info->dwBytesPerLine = BytesPerLine(area->pixelWidth, *bits);
    call.Log(L"GetBufferInfo: width %d * bpp %d / 8 = %4.2f bytes per line", area->pixelWidth, *bits,
             area->pixelWidth / 8.0 * *bits);
    call.Log(L"GetBufferInfo: bytes per line rounded up to %d", info->dwBytesPerLine);
    m_pLog->DumpBufferInfo(info);
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::SetScannerParameters(ULONG session, SCANNER_PARAMETERS* parameters,
                                                       ULONG* error) {
  return Frame(session, error, {parameters}).WithLock([&](CToolkitCall& call) {
    SessionState& state = call.State();
    m_pLog->DumpScannerParameters(parameters);
    state.m_ScanParams = *parameters;
    // Cleared first, so that parameters which GetBufferInfo refuses leave a line length of 0, and
    // ReadScanEx then turns reads away.
    state.m_BufferInfo = {};
    if (const HRESULT hr = GetBufferInfo(session, &state.m_ScanParams, &state.m_BufferInfo, error);
        FAILED(hr)) {
      call.Log(L"%s can't get buffer info", call.Name());
      return hr;
    }
    // This has to follow GetBufferInfo, which guarantees the mode word and the measurable area
    // that it uses.
    if (const HRESULT hr = CheckScanMethod(call, state.m_ScanParams); FAILED(hr)) return hr;

    call.Log(L"SetScannerParameters - Passed in:w=%d h=%d Saved: w=%d h=%d", parameters->dwWidth,
             parameters->dwLength, state.m_ScanParams.dwWidth, state.m_ScanParams.dwLength);
    return S_OK;
  });
}

HRESULT CCorvaneRestScanner::SendRestParams(IScanJob& job, const SessionState& state,
                                            const ScanGeometry& area) {
  return Frame().Run([&](CToolkitCall& call) {
    const SCANNER_PARAMETERS& parameters = state.m_ScanParams;
    call.Log(L"%s C_SHARPSMOOTH=%d", call.Name(), kNeutralSharpening);
    job.set_InputSourceType(m_bAdfScan ? InputSource::Adf : InputSource::Platen);
    job.set_XResolution(parameters.wXResolution);
    job.set_YResolution(parameters.wYResolution);
    // Left and top go out unconverted, while the width and length come from MeasureArea, which
    // turns pixels into 1/300 inch where needed.
    job.set_XStart(parameters.dwLeft);
    job.set_YStart(parameters.dwTop);
    job.set_Width(area.deviceWidth);
    // The top of a back side arrives last, so a duplex sheet is always scanned to its end.
    job.set_Height(m_bAdfScan && state.m_bDuplex ? state.m_AdfCaps.dwMaximumHeight : area.deviceLength);
    job.set_Format(FormatOf(state));
    job.set_CompressionQFactor(0);
    job.set_ColorSpace(ColorSpaceOf(parameters.dwScanMode));
    job.set_BitDepth(parameters.dwScanMode == C_MODE_BW ? BitDepth::One : BitDepth::Eight);
    SendTones(job, parameters);
    job.set_ContentType(ContentTypeOf(call, state));
    return S_OK;
  });
}
