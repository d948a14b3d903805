// What the user has chosen on the device's front panel.

#include <algorithm>

#include "driver/engine/stopwatch.h"
#include "driver/toolkit/corvanerestscanner.h"
#include "foundation/utils/scopeexit.h"

using namespace RkDeviceModel;

namespace {

// Answers the host's questions about the front panel by way of the device's walk-up session.
// Asking for the shortcut string runs GetFrontPanelSettings, which also refreshes the remembered
// duplex, scan capability and timeout values. GetHWPropValue hands those out without contacting
// the device, so the host must ask for the shortcut first to get current ones. The flow state
// alone is fetched live, through GetFlowState.
constexpr ULONG kMultiItemScanCaps = 3;

// Walk-up events without a flow state of their own are reported as C_FLOW_NONE.
ULONG FlowStateOf(WalkupEventType type) {
  switch (type) {
    case WalkupEventType::ScanRequested: return C_FLOW_SCAN_REQUESTED;
    case WalkupEventType::ScanNewPageRequested: return C_FLOW_NEW_PAGE_REQUESTED;
    case WalkupEventType::ScanPagesComplete: return C_FLOW_PAGES_COMPLETE;
    default: return C_FLOW_NONE;
  }
}

// The device may give any number, or one that is none.
ULONG Truncate(double value) {
  // The comparison is false for NaN as well as for zero and negatives, so all of them give 0. The
  // cap comes before the cast because converting an out-of-range double is undefined: 12.9 gives
  // 12, and 1e12 gives ULONG_MAX.
  return value > 0 ? static_cast<ULONG>(std::min<double>(value, ULONG_MAX)) : 0;
}

}  // namespace

STDMETHODIMP CCorvaneRestScanner::GetHWPropString(ULONG session, LPWSTR tag, LPWSTR* text, ULONG* error) {
  return Frame(session, error, {tag, text}).WithLock([&](CToolkitCall& call) {
    *text = nullptr;
    // Compares the text, not the pointers. Making the view reads the string, so the tag must not
    // be null by this point.
    if (std::wstring_view(tag) != PROPSTR_AIO_FRONTPANEL_SHORTCUT) {
      return call.Refuse(CERR_INVALID_PROPERTY,
                         L"Error: Not a recognized string property request pszTagString=%s", tag);
    }

    call.Log(L"Getting property front panel shortcut");
    std::wstring shortcut;
    if (const HRESULT hr = GetFrontPanelSettings(shortcut); FAILED(hr)) {
      call.Log(L"Error getting front panel settings");
      return hr;
    }

    // Counts the terminator, which copy_n copies along: a shortcut of 4 characters takes 5
    // elements. The memory comes from CoTaskMemAlloc and passes to the host, which frees it with
    // CoTaskMemFree.
    const size_t length = shortcut.size() + 1;
    *text = static_cast<LPWSTR>(CoTaskMemAlloc(length * sizeof(wchar_t)));
    if (!*text) return call.Refuse(CERR_OUT_OF_MEMORY, L"Memory error allocating space for property string");
    std::copy_n(shortcut.c_str(), length, *text);
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::GetHWPropValue(ULONG session, LPWSTR tag, ULONG* value, ULONG* error) {
  return Frame(session, error, {tag, value}).WithLock([&](CToolkitCall& call) {
    *value = 0;
    // Built anew on each call, so the answers are the members' present values.
    const std::tuple<std::wstring_view, const wchar_t*, ULONG> remembered[] = {
        {PROPVAL_AIO_FRONTPANEL_DUPLEX, L"duplex", m_bFrontPanelDuplex},
        {PROP_AIO_FRONTPANEL_SCAN_CAPS, L"scan capabilities", m_dwFrontPanelScanCaps},
        {PROP_AIO_FRONTPANEL_USER_TIMEOUT, L"user timeout", m_dwFrontPanelUserTimeout},
    };
    for (const auto& [name, meaning, answer] : remembered) {
      if (name != tag) continue;
      call.Log(L"Getting property front panel %s", meaning);
      *value = answer;
      return S_OK;
    }

    if (std::wstring_view(tag) != PROP_AIO_FRONTPANEL_FLOW_STATE) {
      return call.Refuse(CERR_INVALID_PROPERTY,
                         L"Error: Not a recognized value property request pszTagString=%s", tag);
    }
    call.Log(L"Getting property front panel flow state");
    return GetFlowState(*value);
  });
}

HRESULT CCorvaneRestScanner::GetFrontPanelSettings(std::wstring& shortcut) {
  return Frame().Run([&](CToolkitCall& call) {
    const RkRestScan::CStopwatch watch;
    IWalkupScan* walkup = nullptr;
    if (const HRESULT hr = m_pRestScan->OpenWalkupScanSession(&walkup); FAILED(hr)) {
      call.Log(L"error opening Walkup Session");
      return hr;
    }
    // Set up only after the session has opened, so a failed open is not closed, while each return
    // below closes it.
    const RkUtils::ScopeExit close([&] {
      m_pRestScan->CloseWalkupScanSession();
      call.Log(L"Open/Query/Close of WalkupScanSettings consumed %d ms", watch.Milliseconds());
    });

    WalkupScanSettings settings;
    if (const HRESULT hr = walkup->GetWalkupScanSettings(settings, nullptr); FAILED(hr)) {
      m_pLog->Logf(CLog2::kError, L"error getting Walkup settings");
      return hr;
    }
    shortcut = settings.Shortcut;
    // Stored before the capability query, so the shortcut and duplex setting survive if that query
    // fails.
    m_bFrontPanelDuplex = settings.IsDuplex == Plex::Duplex;

    WalkupScanCapsInfo capabilities;
    if (const HRESULT hr = walkup->GetWalkupScanCaps(capabilities, nullptr); FAILED(hr)) {
      call.Log(L"error getting Walkup capabilities(hr=%lx) (not supported?)", hr);
      // Missing capabilities do not spoil the shortcut the host asked for. The scan capabilities
      // and the timeout then keep their earlier values.
      return S_OK;
    }
    call.Log(L"Device supports walkupScanCaps");
    if (capabilities.SupportsMultiItemScanFromPlaten) call.Log(L"SupportsMultiItemScanFromPlaten = TRUE");
    m_dwFrontPanelScanCaps = capabilities.SupportsMultiItemScanFromPlaten ? kMultiItemScanCaps : 0;
    m_dwFrontPanelUserTimeout = Truncate(capabilities.UserActionTimeout);
    return S_OK;
  });
}

// Writes the value only when an event has arrived. Otherwise the 0 that GetHWPropValue put there
// beforehand stands.
HRESULT CCorvaneRestScanner::GetFlowState(ULONG& value) {
  IWalkupScan* walkup = nullptr;
  if (const HRESULT hr = m_pRestScan->OpenWalkupScanSession(&walkup); FAILED(hr)) return hr;
  const RkUtils::ScopeExit close([&] { m_pRestScan->CloseWalkupScanSession(); });

  bool received = false;
  WalkupEventType type{};
  const HRESULT hr = walkup->IsScanEventReceived(&received, &type);
  if (SUCCEEDED(hr) && received) value = FlowStateOf(type);
  return hr;
}
