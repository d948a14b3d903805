// What the device can do.

#include <algorithm>

#include "devicemodel/servicemodelerrors.h"
#include "driver/engine/restscan2.h"

// Answers questions about the scanner's limits and features through one cached IScanCapabilities
// interface. The public queries hand a lambda to AskCapabilities, which borrows the interface,
// runs the lambda on it and gives the reference back. Queries that take an input source select it
// on the device before they ask, because the answers may differ between the platen and the feeder.
// GetExtents and GetMaxAdfPages first find out through IsAdfSupported whether there is a feeder,
// and answer with fixed values if there is none.
RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using namespace RkDeviceModel;

namespace {

// Inches, like the converted results. They are returned with S_OK, so a caller that asks about a
// missing feeder gets usable numbers instead of an error.
constexpr Extents kExtentsWithoutFeeder{100.0, 100.0, 10.0, 10.0};
// Loaded before the device is asked. A minimum that the device does not give keeps its value from
// here.
constexpr Extents kExtentsUntilKnown{1000.0, 1000.0, 100.0, 100.0};

// One row of the table that GetExtents walks. It pairs a getter with the Extents member that takes
// its answer, so one loop serves all the rows.
struct ExtentQuery {
  const wchar_t* name;
  HRESULT (IScanCapabilities::*ask)(uint32_t*);
  double Extents::*result;
  // The toolkit never uses the minima, so a scanner that does not give them can still be used.
  bool isRequired;
};

// A failed required row ends the walk. If GetMaxHeight fails, the width rows are already stored,
// while both heights still hold kExtentsUntilKnown.
constexpr ExtentQuery kExtentQueries[] = {
    {L"GetMaxWidth", &IScanCapabilities::GetMaxWidth, &Extents::maxWidth, true},
    {L"GetMinWidth", &IScanCapabilities::GetMinWidth, &Extents::minWidth, false},
    {L"GetMaxHeight", &IScanCapabilities::GetMaxHeight, &Extents::maxHeight, true},
    {L"GetMinHeight", &IScanCapabilities::GetMinHeight, &Extents::minHeight, false},
};

// The last log argument is the constant and not the result, so that the two codes can be compared
// in the log.
HRESULT SelectSource(RkLogging::CFunctionTrace& trace, IScanCapabilities& capabilities, InputSource source,
                     const wchar_t* operation) {
  const HRESULT hr = capabilities.SetInputSource(source);
  if (SUCCEEDED(hr)) return hr;
  return trace.Fail(hr,
                    L"CRestScan2::%s: SetInputSource failed, HR=0x%08X  (input source not supported 0x%08X)",
                    operation, hr, E_SM_INFORMATIONNOTSUPPLIED);
}

}  // namespace

// Fetches the interface once and keeps it; later calls stop at the first test. When no session can
// be bound the member stays empty, so the next call tries again.
HRESULT CRestScan2::LazyGetScanCapabilitiesInterface() {
  RK_TRACE(trace);
  if (m_pIScanCapabilities) return S_OK;

  const auto service = BindScanSession();
  if (!service) return trace.Fail(E_POINTER, L"LazyGetScanCapabilitiesInterface: _pIScanService == NULL");
  const HRESULT hr = service->GetCapabilities(m_pIScanCapabilities.put());
  if (SUCCEEDED(hr)) return hr;
  return trace.Fail(hr, L"LazyGetScanCapabilitiesInterface: _pIScanService->GetCapabilities failed  HR = %ld",
                    hr);
}

HRESULT CRestScan2::GetCapabilities(RefPtr<IScanCapabilities>& capabilities) {
  RK_TRACE(trace);
  capabilities.reset();
  if (const HRESULT hr = LazyGetScanCapabilitiesInterface(); FAILED(hr)) {
    return trace.Fail(hr, L"GetCapabilities: LazyGetScanCapabilitiesInterface failed, HR = 0x%08X", hr);
  }
  if (!m_pIScanCapabilities) return trace.Fail(E_POINTER, L"GetCapabilities: _pIScanCapabilities is NULL!");

  // This AddRef is the caller's reference, not just a log value: the raw pointer is then stored
  // through put(), which adds none. Without the call, the caller's release would take away the
  // reference that the member holds.
  trace.Detail(1, L"%S: m_pIScanCapabilities->AddRef() RefCount=%d", __func__,
               m_pIScanCapabilities->AddRef());
  *capabilities.put() = m_pIScanCapabilities.get();
  return S_OK;
}

// Passes the query's result on unchanged. If the interface cannot be had the query does not run,
// and the outputs that it would have set are left alone.
template <class Query>
HRESULT CRestScan2::AskCapabilities(CFunctionTrace& trace, Query query, const char* function) {
  RefPtr<IScanCapabilities> capabilities;
  if (const HRESULT hr = GetCapabilities(capabilities); FAILED(hr)) {
    return trace.Fail(hr, L"CRestScan2::%S: error obtaining IScanCapabilities interface, HR = 0x%08X",
                      function, hr);
  }
  const HRESULT hr = query(*capabilities);
  if (FAILED(hr)) trace.Error(L"CRestScan2::%S failed, HR=0x%08X", function, hr);
  // Reached after a failed query too, so the borrowed reference is given up either way.
  Dispose(trace, L"m_pIScanCapabilities", std::move(capabilities), function);
  return trace.Return(hr);
}

HRESULT CRestScan2::GetMaxXRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) { return device.GetMaxXRes(resolution); });
}

HRESULT CRestScan2::GetMaxYRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) { return device.GetMaxYRes(resolution); });
}

HRESULT CRestScan2::GetMinRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) { return device.GetMinXRes(resolution); });
}

HRESULT CRestScan2::GetMaxOpticalResolution(InputSource source, uint32_t* resolution) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    uint32_t x = 0;
    uint32_t y = 0;
    // Inside the lambda these macros leave only the lambda, so AskCapabilities still disposes of
    // its reference. The smaller axis is the answer, as both can reach it: 1200 by 600 gives 600.
    RK_RETURN_IF_FAILED(trace, SelectSource(trace, device, source, L"GetMaxOpticalResolution"));
    RK_RETURN_IF_FAILED(trace, device.GetMaxXRes(&x));
    RK_RETURN_IF_FAILED(trace, device.GetMaxYRes(&y));
    *resolution = std::min(x, y);
    return S_OK;
  });
}

HRESULT CRestScan2::GetResolutions(InputSource source, std::vector<ResolutionEntry>& resolutions) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    RK_RETURN_IF_FAILED(trace, SelectSource(trace, device, source, L"GetResolutions"));
    return device.GetResolutions(resolutions);
  });
}

HRESULT CRestScan2::GetExtents(InputSource source, Extents& extents) {
  RK_TRACE(trace);
  bool hasFeeder = false;
  // Only a definite no takes this path. If the question itself fails, hasFeeder is false as well,
  // but the code goes on and lets the device report its own error.
  if (source == InputSource::Adf && SUCCEEDED(IsAdfSupported(&hasFeeder)) && !hasFeeder) {
    trace.Detail(1, L"CRestScan2::GetExtents: ADF is not SUPPORTED");
    extents = kExtentsWithoutFeeder;
    return S_OK;
  }

  extents = kExtentsUntilKnown;
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    RK_RETURN_IF_FAILED(trace, SelectSource(trace, device, source, L"GetExtents"));
    for (const auto& [name, ask, result, isRequired] : kExtentQueries) {
      uint32_t units = 0;
      const HRESULT hr = (device.*ask)(&units);
      if (FAILED(hr)) {
        trace.Error(L"CRestScan2::GetExtents: %s failed, HR=0x%08X", name, hr);
        if (isRequired) return hr;
        continue;
      }
      trace.Detail(1, L"CRestScan2::GetExtents  %s %d", name, units);
      // Extents are kept in inches. An answer of 8.5 times kUnitsPerInch is stored as 8.5; the
      // conversion to double comes first and keeps the fraction.
      extents.*result = double(units) / kUnitsPerInch;
    }
    return S_OK;
  });
}

HRESULT CRestScan2::IsJPEGSupported(ColorType colorType, bool* supported) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    RK_RETURN_IF_FAILED(trace, device.IsJPEGSupported(colorType, supported));
    trace.Detail(1, L"CRestScan2::IsJPEGSupported:bSupported %d", *supported);
    return S_OK;
  });
}

// Finds the feeder by trying to select it. Success gives true; E_SM_INFORMATIONNOTSUPPLIED gives
// false with S_OK; any other failure gives false with that error. The attempt can change the
// selected source, so GetExtents makes its own selection afterwards.
HRESULT CRestScan2::IsAdfSupported(bool* supported) {
  RK_TRACE(trace);
  *supported = false;
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    const HRESULT hr = device.SetInputSource(InputSource::Adf);
    *supported = SUCCEEDED(hr);
    // A device that could not be asked may well have a feeder.
    if (hr != E_SM_INFORMATIONNOTSUPPLIED) return hr;
    trace.Detail(1, L"CRestScan2::IsADFSupported: NOT SUPPORTED");
    return S_OK;
  });
}

// A device without a feeder counts as holding one page, with S_OK. If the feeder question fails,
// that error is returned and pages is not written.
HRESULT CRestScan2::GetMaxAdfPages(uint32_t* pages) {
  RK_TRACE(trace);
  bool hasFeeder = false;
  RK_RETURN_IF_FAILED(trace, IsAdfSupported(&hasFeeder));
  if (!hasFeeder) {
    trace.Detail(1, L"CRestScan2::GetMaxAdfPages: ADF is not SUPPORTED");
    *pages = 1;
    return S_OK;
  }
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    RK_RETURN_IF_FAILED(trace, device.GetMaxAdfPages(pages));
    trace.Detail(1, L"CRestScan2::GetMaxAdfPages:pages %d", *pages);
    return S_OK;
  });
}

HRESULT CRestScan2::IsDuplexSupported(bool* supported) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    RK_RETURN_IF_FAILED(trace, device.IsDuplexSupported(supported));
    trace.Detail(1, L"CRestScan2::IsDuplexSupported:bSupported %d", *supported);
    return S_OK;
  });
}

HRESULT CRestScan2::IsSinglePageSupported(bool* supported) {
  RK_TRACE(trace);
  return AskCapabilities(trace, [&](IScanCapabilities& device) {
    RK_RETURN_IF_FAILED(trace, device.IsSinglePageSupported(supported));
    trace.Detail(1, L"CRestScan2::IsSinglePageSupported:bSupported %d", *supported);
    return S_OK;
  });
}

}  // namespace RkRestScan
