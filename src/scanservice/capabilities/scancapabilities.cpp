#include "scanservice/capabilities/scancapabilities.h"

#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "scanservice/documents/scandataadaptor.h"

RK_LOG_MODULE(ScanService);

namespace RkDeviceModel {
namespace {

// Every question to the adaptor passes through here, so no exception leaves the interface.
template <class... Parameters, class... Arguments>
HRESULT Forward(RkLogging::CFunctionTrace& trace, const RefPtr<CScanDataAdaptor>& adaptor,
                HRESULT (CScanDataAdaptor::*query)(Parameters...), Arguments&&... arguments) try {
  if (!adaptor) return trace.Return(E_UNEXPECTED);
  return trace.Return(((*adaptor).*query)(arguments...));
} catch (...) {
  return trace.ReturnCaught();
}

// A feeder option that cannot be read, for whatever reason, is a plain failure.
HRESULT FeederOptionResult(HRESULT hr, bool* supported) {
  if (hr == S_OK) return S_OK;
  *supported = false;
  return E_FAIL;
}

}  // namespace

CScanCapabilities::CScanCapabilities() = default;
CScanCapabilities::~CScanCapabilities() = default;

HRESULT CScanCapabilities::Initialize(RkDeviceManager::IDevice* device, CScanDataAdaptor* adaptor) {
  RK_TRACE(trace);
  if (!device || !adaptor) return trace.Return(E_INVALIDARG);
  m_pScanDataAdaptor = adaptor;
  return S_OK;
}

HRESULT CScanCapabilities::GetCapabilitiesType(uint32_t* type) {
  RK_TRACE(trace);
  if (!type) return trace.Return(E_INVALIDARG);
  *type = kScanCapabilitiesType;
  return S_OK;
}

HRESULT CScanCapabilities::SetInputSource(InputSource source) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::SetInputSource, source);
}

HRESULT CScanCapabilities::GetModelName(std::wstring& name) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetModelName, name);
}

HRESULT CScanCapabilities::GetDerivative(uint32_t* derivative) {
  RK_TRACE(trace);
  if (!m_pScanDataAdaptor) return trace.Return(E_UNEXPECTED);
  *derivative = 0;
  return S_OK;
}

HRESULT CScanCapabilities::GetMaxXRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMaxXRes, resolution);
}

HRESULT CScanCapabilities::GetMaxYRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMaxYRes, resolution);
}

HRESULT CScanCapabilities::GetMinXRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMinXRes, resolution);
}

HRESULT CScanCapabilities::GetMinYRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMinYRes, resolution);
}

HRESULT CScanCapabilities::GetMaxWidth(uint32_t* width) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMaxWidth, width);
}

HRESULT CScanCapabilities::GetMinWidth(uint32_t* width) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMinWidth, width);
}

HRESULT CScanCapabilities::GetMaxHeight(uint32_t* height) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMaxHeight, height);
}

HRESULT CScanCapabilities::GetMinHeight(uint32_t* height) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMinHeight, height);
}

HRESULT CScanCapabilities::GetResolutions(std::vector<ResolutionEntry>& resolutions) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetResolutions, resolutions);
}

HRESULT CScanCapabilities::GetInputSourceOptions(std::vector<InputSourceOption>& options) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetInputSourceOptions, options);
}

HRESULT CScanCapabilities::GetColorEntries(std::vector<ColorEntry>& entries) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetColorEntries, entries);
}

HRESULT CScanCapabilities::IsColorTypeSupported(ColorType colorType, bool* supported) {
  RK_TRACE(trace);
  std::vector<ColorEntry> entries;
  RK_RETURN_IF_FAILED(trace, GetColorEntries(entries));
  *supported = std::ranges::count(entries, colorType, &ColorEntry::ColorType) > 0;
  return S_OK;
}

HRESULT CScanCapabilities::IsJPEGSupported(ColorType colorType, bool* supported) {
  RK_TRACE(trace);
  std::vector<ColorEntry> entries;
  RK_RETURN_IF_FAILED(trace, GetColorEntries(entries));
  *supported = std::ranges::any_of(entries, [&](const ColorEntry& entry) {
    return entry.ColorType == colorType && std::ranges::count(entry.Formats, ScanFormat::Jpeg) > 0;
  });
  return S_OK;
}

HRESULT CScanCapabilities::GetMaxAdfPages(uint32_t* pages) {
  RK_TRACE(trace);
  return Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetMaxAdfPages, pages);
}

HRESULT CScanCapabilities::IsDuplexSupported(bool* supported) {
  RK_TRACE(trace);
  *supported = false;
  if (!m_pScanDataAdaptor) return trace.Return(E_UNEXPECTED);

  uint32_t maxWidth = 0;
  uint32_t maxHeight = 0;
  const HRESULT hr =
      Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::GetDuplexInfo, supported, &maxWidth, &maxHeight);
  return trace.Return(FeederOptionResult(hr, supported));
}

HRESULT CScanCapabilities::IsSinglePageSupported(bool* supported) {
  RK_TRACE(trace);
  *supported = false;
  if (!m_pScanDataAdaptor) return trace.Return(E_UNEXPECTED);

  const HRESULT hr = Forward(trace, m_pScanDataAdaptor, &CScanDataAdaptor::IsSinglePageSupported, supported);
  return trace.Return(FeederOptionResult(hr, supported));
}

}  // namespace RkDeviceModel
