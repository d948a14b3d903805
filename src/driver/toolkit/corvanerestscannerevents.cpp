// Events in both directions: the host's cancel, and the scan button by way of the still-image handler.

#include "driver/toolkit/corvanerestscanner.h"

namespace {

// Gives the scanning thread time to notice a cancel before the host goes on.
constexpr DWORD kCancelPauseMs = 500;

}  // namespace

// The answer is constant and needs neither the session state nor the device.
STDMETHODIMP CCorvaneRestScanner::GetEventCapabilities(ULONG session, EVENT_CAPABILITIES* capabilities,
                                                       ULONG* error) {
  return Frame(session, error, {capabilities}).WithLockOutOfTurn([&](CToolkitCall&) {
    *capabilities = {};
    capabilities->dwAppEventsSupported = C_EVENT_SW_CANCEL;
    capabilities->dwDriverEventsSupported = C_EVENT_PERCENT_COMPLETE | C_EVENT_SCAN;
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::SendAppEvent(ULONG session, CORVANE_EVENT event, ULONG* error) {
  return Frame(session, error).WithLockOutOfTurn([&](CToolkitCall& call) {
    // Other events are accepted and ignored: the host gets S_OK for them without the pause.
    if (event & C_EVENT_SW_CANCEL) {
      call.Log(L"Cancel Event received, firing event");
      // The session's event and the flags are both set before the pause, so the scanning side can
      // see the cancel while this call sleeps.
      call.Session().m_hCancelEvent.Set();
      Cancel();
      Sleep(kCancelPauseMs);
    }
    return S_OK;
  });
}

// The flag goes up before the engine is told. A read that the engine cuts short then finds
// m_bCancelReceived already set, and ReceiveBackSide reports a cancel instead of mapping the
// read's own result.
void CCorvaneRestScanner::Cancel() {
  m_bCancelReceived = true;
  m_pRestScan->SetCancel(true);
}

STDMETHODIMP CCorvaneRestScanner::SubscribeDriverEvents(ULONG session, IEventCallback* callback,
                                                        CORVANE_EVENT events, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    // A second subscription replaces both the callback and the mask; the events are not added to
    // the earlier ones.
    call.State().m_pIEventCallback = callback;
    call.State().m_dwEventMask = events;
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::UnsubscribeDriverEvents(ULONG session, CORVANE_EVENT events, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    // Clears only the named bits and leaves the callback in place. A mask of 3 with events 1
    // becomes 2.
    call.State().m_dwEventMask &= ~events;
    call.Log(L"Function does nothing currently");
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::StiInitialize(LPWSTR, ULONG ioType, ULONG stiCapabilities,
                                                void* parametersKey, ULONG* error) {
  return Frame(0, error).Run([&](CToolkitCall& call) {
    // A network device only earns a warning here; the call goes on and is decided by the handler
    // check below.
    if (ioType == C_IO_NETWORK) {
      call.Log(L"%s WARNING: This is a networked device - no Sti handler supported", call.Name());
    }

    // Run is used here instead of WithLock, so the device lock is taken by hand. It is held until
    // the handler's own StiInitialize has returned.
    const RkUtils::CAutoCriticalSection device(m_csDevice);
    const auto key = static_cast<HKEY>(parametersKey);
    // Comes before the checks of the handler and the port name, which are made only once this has
    // succeeded.
    if (const HRESULT hr = InitForRestScan(key); FAILED(hr)) {
      call.Log(L"%s could not init rest scan", call.Name());
      return call.Fail(CERR_INVALID_PARAMETER, hr);
    }
    if (!m_pStiHandler) {
      call.Log(L"%s null sti handler", call.Name());
      return call.Fail(CERR_NOT_IMPLEMENTED, E_NOTIMPL);
    }
    if (m_wstrCreateFileName.empty()) {
      call.Log(L"%s Error: port name is empty - was device disconnected?", call.Name());
      // The host is told through the error code, while the result handed over is S_OK.
      return call.Fail(CERR_INVALID_PARAMETER, S_OK);
    }

    const HRESULT hr =
        m_pStiHandler->StiInitialize(m_wstrCreateFileName.c_str(), ioType, stiCapabilities, key, error);
    call.Log(L"%s: Finished hr=0x%08X", call.Name(), hr);
    return hr;
  });
}

// Args is deduced both from the handler method and from the arguments, so the types must match
// exactly; a mismatch does not compile. As the template is defined here, its callers belong in
// this file too.
template <class... Args>
HRESULT CCorvaneRestScanner::ForwardToHandler(CToolkitCall&& frame,
                                              HRESULT (CBaseStiHandler::*operation)(Args...), Args... args) {
  return frame.Run([&](CToolkitCall& call) {
    // With a handler its result goes back unchanged. Without one the arguments are left alone and
    // the call succeeds, since a network device has no handler.
    if (m_pStiHandler) return (m_pStiHandler->*operation)(args...);
    call.Log(L"%s null sti handler - ok if network device", call.Name());
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::GetNumStiEvents(ULONG* count) {
  return ForwardToHandler(Frame(), &CBaseStiHandler::GetNumStiEvents, count);
}

STDMETHODIMP CCorvaneRestScanner::GetStiEventInfo(ULONG index, STI_EVENT_INFO* info) {
  return ForwardToHandler(Frame(), &CBaseStiHandler::GetStiEventInfo, index, info);
}

STDMETHODIMP CCorvaneRestScanner::SetStiEventHandle(void* event) {
  return ForwardToHandler(Frame(), &CBaseStiHandler::SetStiEventHandle, event);
}

STDMETHODIMP CCorvaneRestScanner::GetStiEventGuid(GUID* guid) {
  return ForwardToHandler(Frame(), &CBaseStiHandler::GetStiEventGuid, guid);
}

STDMETHODIMP CCorvaneRestScanner::EnableStiEventMonitoring() {
  return ForwardToHandler(Frame(), &CBaseStiHandler::EnableStiEventMonitoring);
}

STDMETHODIMP CCorvaneRestScanner::DisableStiEventMonitoring(LONG deviceDisconnected) {
  return ForwardToHandler(Frame(), &CBaseStiHandler::DisableStiEventMonitoring, deviceDisconnected);
}
