// The document feeder.

#include "driver/toolkit/capabilityrecords.h"
#include "driver/toolkit/corvanerestscanner.h"

using namespace RkDeviceModel;
using CapabilityRecords::ToWord;

namespace {

// Describes the document feeder, reports whether it is ready, and takes the host's feeding
// options. The capability queries share ADFCaps, which has ComputeAdfCaps fill the session's
// m_AdfCaps and remembers when that succeeded; the older record shapes are converted from it.
// ADFIsReady asks the engine afresh and translates its result through kFeederTroubles. The duplex
// choice is kept in the session and the single-page choice in the scanner object, and both reach
// the device when an ADF page is started.
constexpr ULONG kFeederMinimumExtent = 300;
// Stands in when the device names no capacity, and then also becomes the session's starting count
// of pages left.
constexpr uint32_t kDefaultFeederCapacity = 20;
constexpr wchar_t kNoFeederNotice[] =
    L"CCorvaneRestScanner::GetADF2Capabilities NOTICE: Device does not have ADF";

// Ties an engine result to the error code, log text and result for the host. Rows that leave out
// the result get E_FAIL.
struct FeederTrouble {
  HRESULT cause;
  ULONG error;
  const wchar_t* text;
  HRESULT result = E_FAIL;
};

// The causes are looked up one by one and the first match wins, so each cause should appear once.
constexpr FeederTrouble kFeederTroubles[] = {
    // Every stack ends like this, so it is no failure.
    {E_SCAN_ADF_EMPTY, CERR_ADF_EMPTY, L"ADF Empty", S_OK},
    {E_SCAN_ADF_JAM, CERR_ADF_JAMMED, L"ADF Paper Jam"},
    {E_SCAN_ADF_PICK_FAILURE, CERR_ADF_PICK_FAILED, L"ADF Pick Failure"},
    {E_SCAN_BUSY, CERR_RESERVE_BUSY, L"ADF Busy Scanning or Feeding Pages"},
    {E_SCAN_ADF_COVER_OPEN, CERR_ADF_HATCH_OPEN, L"ADF Cover Open"},
    {E_SCAN_UNSPECIFIED_ERROR, CERR_UNKNOWN, L"Unspecified Error"},
};

// A cause without a row becomes CERR_UNKNOWN with E_FAIL. That includes S_OK from a feeder that
// merely says it is not ready.
FeederTrouble TroubleOf(HRESULT cause) {
  const auto known = std::ranges::find(kFeederTroubles, cause, &FeederTrouble::cause);
  return known != std::end(kFeederTroubles) ? *known : FeederTrouble{cause, CERR_UNKNOWN, L"Unknown Error"};
}

// Both sides of a sheet get the same limits. The duplex fields are filled even for a one-sided
// feeder; C_ADF_DUPLEX in the options tells the host whether they matter.
void DescribeFeederArea(const RkRestScan::Extents& extents, ADF3_CAPABILITIES& record) {
  record.dwMaximumWidth = record.dwDuplexMaximumWidth = InchesToUnits(extents.maxWidth);
  record.dwMaximumHeight = record.dwDuplexMaximumHeight = InchesToUnits(extents.maxHeight);
  record.dwMinimumWidth = record.dwDuplexMinimumWidth = kFeederMinimumExtent;
  record.dwMinimumHeight = record.dwDuplexMinimumHeight = kFeederMinimumExtent;
}

// A device need not give all of these, so what it leaves out keeps its default.
void DescribeFeeder(RkRestScan::IRestScan2& engine, IScanCapabilities& device, ADF3_CAPABILITIES& record) {
  uint32_t maxX = 0;
  uint32_t maxY = 0;
  uint32_t minimum = 0;
  uint32_t capacity = kDefaultFeederCapacity;
  bool duplex = false;
  bool singlePage = false;
  // Has to come before the getters on this object: they take no source argument and answer for the
  // selected one. The same goes for DescribeImaging below.
  device.SetInputSource(InputSource::Adf);
  device.GetMaxXRes(&maxX);
  device.GetMaxYRes(&maxY);
  device.GetMinXRes(&minimum);
  engine.GetMaxAdfPages(&capacity);
  engine.IsDuplexSupported(&duplex);
  engine.IsSinglePageSupported(&singlePage);
  CapabilityRecords::DescribeImaging(device, record);

  record.byHasADF = TRUE;
  record.byADFCanDetectEndOfPage = TRUE;
  // Multipage flow is always offered; duplex and single-page flow only when the engine confirms
  // them.
  record.dwADFOptionsSupported = C_ADF_MULTIPAGE_FLOW;
  if (duplex) record.dwADFOptionsSupported |= C_ADF_DUPLEX;
  if (singlePage) record.dwADFOptionsSupported |= C_ADF_SINGLEPAGE_FLOW;
  // The feeder has no optical query of its own here, so the X maximum serves as both values.
  record.wOpticalResolution = record.wMaximumXResolution = ToWord(maxX);
  record.wMaximumYResolution = ToWord(maxY);
  record.wMinimumResolution = ToWord(minimum);
  record.dwScanOptionsSupported = C_PREVIEW | C_PIXELCOORDINATES | C_BW_THRESHOLD | C_TONEMAP_PARAMETERS;
  record.wMaxFeederCapacity = ToWord(capacity);
}

}  // namespace

// A feeder that could not be described counts as none, but only until the host asks again.
const ADF3_CAPABILITIES& CCorvaneRestScanner::ADFCaps(SessionState& state) {
  // The result is a reference into the session, which the capability methods copy or convert while
  // they hold the lock. A device that reliably reports no feeder is remembered as well and is not
  // asked again.
  if (!state.m_bAdfCapsComputed) {
    const HRESULT hr = Frame().Run([&](CToolkitCall& call) { return ComputeAdfCaps(call, state); });
    state.m_bAdfCapsComputed = SUCCEEDED(hr);
  }
  return state.m_AdfCaps;
}

HRESULT CCorvaneRestScanner::ComputeAdfCaps(CToolkitCall& call, SessionState& state) {
  bool hasFeeder = false;
  HRESULT hr = m_pRestScan->IsAdfSupported(&hasFeeder);
  if (!hasFeeder) {
    call.Log(L"CCorvaneRestScanner::ADFCaps NOTICE: Device does not have ADF");
    // Passing on the engine's result separates the two cases: success means there is no feeder and
    // is remembered, a failure is tried again at the next query.
    return hr;
  }

  RkRestScan::Extents extents;
  hr = m_pRestScan->GetExtents(InputSource::Adf, extents);
  call.Log(L"%s ADF Extents: max height = %d", call.Name(), static_cast<int>(extents.maxHeight));
  if (FAILED(hr)) return call.Refuse(CERR_UNKNOWN, L"%s could not get extents", call.Name());

  RefPtr<IScanCapabilities> device;
  if (FAILED(m_pRestScan->GetCapabilities(device))) {
    return call.Refuse(CERR_UNKNOWN, L"%s could not get rest scan capabilities", call.Name());
  }

  // Built aside and stored only when complete, so a failure above leaves m_AdfCaps and the page
  // count as they were.
  ADF3_CAPABILITIES record{};
  DescribeFeederArea(extents, record);
  DescribeFeeder(*m_pRestScan, *device, record);
  state.m_AdfCaps = record;
  // StopScan counts this down by one for each ADF page.
  state.m_wAdfPagesLeft = record.wMaxFeederCapacity;
  // Duplex defaults to on for a feeder that has it, but a choice already made through
  // SetADFOptions is not overwritten by a later computation.
  if (!state.m_bAdfOptionsSet) state.m_bDuplex = record.dwADFOptionsSupported & C_ADF_DUPLEX;
  return S_OK;
}

STDMETHODIMP CCorvaneRestScanner::GetADFCapabilities(ULONG session, ADF_CAPABILITIES* capabilities,
                                                     ULONG* error) {
  return Frame(session, error, {capabilities}).WithLock([&](CToolkitCall& call) {
    *capabilities = CapabilityRecords::ToAdf(ADFCaps(call.State()));
    // Lacking a feeder is no error: the host gets S_OK and reads it from byHasADF.
    if (capabilities->byHasADF) {
      m_pLog->DumpAdfCapabilities(capabilities);
    } else {
      call.Log(L"%s does not have adf", call.Name());
    }
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::GetADF2Capabilities(ULONG session, ADF2_CAPABILITIES* capabilities,
                                                      ULONG* error) {
  return Frame(session, error, {capabilities}).WithLock([&](CToolkitCall& call) {
    *capabilities = CapabilityRecords::ToAdf2(ADFCaps(call.State()));
    if (capabilities->byHasADF) {
      m_pLog->DumpAdf2Capabilities(capabilities);
    } else {
      call.Log(kNoFeederNotice);
    }
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::GetADF3Capabilities(ULONG session, ADF3_CAPABILITIES* capabilities,
                                                      ULONG* error) {
  return Frame(session, error, {capabilities}).WithLock([&](CToolkitCall& call) {
    *capabilities = ADFCaps(call.State());
    if (capabilities->byHasADF) {
      m_pLog->DumpAdf3Capabilities(capabilities);
    } else {
      call.Log(kNoFeederNotice);
    }
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::ADFIsReady(ULONG session, BYTE* isReady, ULONG* error) {
  return Frame(session, error, {isReady}).WithLock([&](CToolkitCall& call) {
    bool ready = false;
    HRESULT hr = m_pRestScan->IsAdfReady(&ready);
    call.Log(L"Result of m_pRestScan->IsAdfReady bADFReady=%d hr2=0x%08X", ready, hr);

    *isReady = ready && hr == S_OK;
    // Ready needs both the flag and exactly S_OK, so a result of S_FALSE ends up here even with
    // the flag set.
    if (!*isReady) {
      const FeederTrouble trouble = TroubleOf(hr);
      call.Log(L"%s - %s", call.Name(), trouble.text);
      // For an empty feeder the result passed is S_OK, and the host recognises the end of the
      // stack by CERR_ADF_EMPTY. A jam passes E_FAIL with CERR_ADF_JAMMED.
      hr = call.Fail(trouble.error, trouble.result);
    }
    call.Log(L"ADF Is Ready: %s", *isReady ? L"TRUE" : L"FALSE");
    return hr;
  });
}

STDMETHODIMP CCorvaneRestScanner::SetADFOptions(ULONG session, ULONG options, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    // Leaving out the duplex bit switches duplex off, whereas leaving out both flow bits keeps the
    // earlier flow. If both flow bits are given, multipage wins because it is tested last.
    call.State().m_bDuplex = options & C_ADF_DUPLEX;
    call.State().m_bAdfOptionsSet = true;
    if (options & C_ADF_DUPLEX) call.Log(L"SetADFOptions: Duplex is TRUE");
    if (options & C_ADF_SINGLEPAGE_FLOW) {
      call.Log(L"SetADFOptions: SINGLE PAGE FLOW");
      m_bSinglePage = true;
    }
    if (options & C_ADF_MULTIPAGE_FLOW) {
      call.Log(L"SetADFOptions: MULTI PAGE FLOW");
      m_bSinglePage = false;
    }
    return S_OK;
  });
}

// Moves no paper: the length is taken from the feeder's maximum extent, and it is written even
// when the query fails.
STDMETHODIMP CCorvaneRestScanner::ADF2PaperFeed(ULONG session, ULONG* length, ULONG* error) {
  return Frame(session, error, {length}).WithLock([&](CToolkitCall& call) {
    RkRestScan::Extents extents;
    const HRESULT hr = m_pRestScan->GetExtents(InputSource::Adf, extents);
    *length = static_cast<ULONG>(extents.maxHeight);
    call.Log(L"%s Length is %d", call.Name(), *length);
    return FAILED(hr) ? call.Fail(CERR_UNKNOWN, hr) : hr;
  });
}

STDMETHODIMP CCorvaneRestScanner::ADFStartJob(ULONG session, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall&) {
    // The outcome of the engine call is not looked at; the host gets S_OK. ADFEndJob does the
    // same.
    m_pRestScan->StartAdfJob();
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::ADFEndJob(ULONG session, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall&) {
    m_pRestScan->EndAdfJob();
    return S_OK;
  });
}
