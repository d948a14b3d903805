// Sessions and the device lock.

#include "driver/toolkit/corvanerestscanner.h"

#include <algorithm>

#include "devicemodel/servicemodelerrors.h"
#include "foundation/utils/results.h"
#include "foundation/utils/scopeexit.h"

namespace {

ULONG ErrorOfFailedInit(HRESULT result) {
  switch (result) {
    case Error_Cancelled: return CERR_CANCEL_PRESSED;
    case RkDeviceModel::E_SM_DEVICENOTFOUND:
    case RkDeviceModel::E_SM_DEVICENOTINSTALLED: return CERR_SCANNER_NOT_FOUND;
    default: return CERR_UNKNOWN;
  }
}

// On USB the still-image service shares the device, so it is not held open between scans.
bool HoldsDeviceOpen(const CScannerSession& session) {
  return session.m_dwDevIOType != C_IO_USB;
}

// The last close may have come through another object, which then works on this one's engine. An object must
// not forget the session, and with it the means to wait, before that is over.
void WaitUntilUnbound(CScannerSession& closed) {
  const RkUtils::CAutoCriticalSection binding(closed.m_csBinding);
}

}  // namespace

void CCorvaneRestScanner::Attach(CLog2& log, RkRestScan::IRestScan2& engine,
                                 CBaseStiHandler* handler) noexcept {
  m_pLog = &log;
  m_pRestScan = &engine;
  m_pStiHandler = handler;
}

void CCorvaneRestScanner::Detach() noexcept {
  const auto session = m_pSession.exchange(nullptr);
  if (!session) return;

  Frame().Run([&](CToolkitCall& call) {
    for (; m_dwOwnOpens > 0; --m_dwOwnOpens) CloseSession(call, *session);

    // Another object may still have the session open, but this one's engine cannot serve it any longer.
    const RkUtils::CAutoCriticalSection binding(session->m_csBinding);
    if (session->m_pBoundScanner == this) UnbindEngine(*session);
    return S_OK;
  });
}

CToolkitCall CCorvaneRestScanner::Frame(ULONG session, ULONG* error, CToolkitCall::Pointers required,
                                        const char* method) const noexcept {
  const bool pointersGiven = error && std::ranges::count(required, nullptr) == 0;
  return {*m_pLog, method, session, error, pointersGiven, m_pSession};
}

CToolkitCall CCorvaneRestScanner::Frame(const char* method) const noexcept {
  return {*m_pLog, method, 0, nullptr, true, nullptr};
}

STDMETHODIMP CCorvaneRestScanner::OpenScannerSession(LPWSTR deviceName, ULONG ioType, ULONG* handle,
                                                     ULONG* error) {
  return Frame(0, error, {deviceName, handle}).Run([&](CToolkitCall& call) {
    *handle = 0;
    call.Log(
        L"CorvaneREST now only accepts the STI index OR a symbolic link for pwszDeviceId.  pwszDeviceId=%s",
        deviceName);
    m_pLog->WriteHeader();

    std::wstring index = deviceName;
    if (IsValidStiIndex(deviceName)) {
      call.Log(L"Index is valid, using %s as STI index", index);
    } else if (!FindMatchingIndex(deviceName, index)) {
      return call.Refuse(CERR_INVALID_PARAMETER,
                         L"Invalid Device ID specfied. Must be either STI index OR a symbolic link "
                         L"(e.g. \\\\.\\usbscan0)");
    }

    const HRESULT hr = OpenSession(call, index, ioType, *handle);
    if (SUCCEEDED(hr)) call.Log(L"%s: Finished hr=0x%08X", call.Name(), hr);
    return hr;
  });
}

HRESULT CCorvaneRestScanner::OpenSession(CToolkitCall& call, const std::wstring& index, ULONG ioType,
                                         ULONG& handle) {
  const RkUtils::CAutoCriticalSection device(m_csDevice);
  const auto previous = m_pSession.load();
  if (previous && previous->IsValid() && previous->m_wszDeviceIndex != index) {
    return call.Refuse(CERR_INVALID_PARAMETER, L"This object already serves index %s",
                       previous->m_wszDeviceIndex);
  }

  ULONG count = 0;
  const auto session = CScannerSession::OpenSession(m_pLog, index, ioType, count);
  RkUtils::ScopeExit close([&] { CloseSession(call, *session); });
  call.Log(L"CScannerSession::OpenSession says %d sessions open", count);
  call.Log(L"Session ID is 0x%lx Device Index is %s", session->m_hSession, index);
  if (session->m_hSession == 0) {
    return call.Refuse(CERR_INVALID_PARAMETER, L"Session is Null - returning error");
  }

  if (previous && previous != session) WaitUntilUnbound(*previous);
  if (count > 1) {
    call.Log(L"Note: A session is already open, no need to InitForRestScan");
  } else if (const HRESULT hr = BindEngine(call, *session); FAILED(hr)) {
    return hr;
  }

  close.Dismiss();
  m_dwOwnOpens = session == previous ? m_dwOwnOpens + 1 : 1;
  m_pSession = session;
  handle = session->m_hSession;
  return S_OK;
}

HRESULT CCorvaneRestScanner::BindEngine(CToolkitCall& call, CScannerSession& session) {
  const RkUtils::CAutoCriticalSection binding(session.m_csBinding);
  if (FAILED(InitForDeviceIndex(session.m_wszDeviceIndex))) return call.Fail(CERR_INVALID_PARAMETER);

  if (const HRESULT hr = InitEngine(); FAILED(hr)) {
    call.Log(L"ERROR: RestScan->Init failed to init device model - returning error");
    return call.Fail(ErrorOfFailedInit(hr), hr);
  }
  session.m_pBoundScanner = this;
  return S_OK;
}

// The session keeps the walk-up object for its whole life.
HRESULT CCorvaneRestScanner::InitEngine() {
  if (const HRESULT hr = m_pRestScan->Init(); FAILED(hr)) return hr;
  RkUtils::ScopeExit deinit([&] { m_pRestScan->Deinit(); });
  const HRESULT hr = m_pRestScan->OpenWalkupScanSession();
  if (SUCCEEDED(hr)) deinit.Dismiss();
  return hr;
}

// The caller holds the session's m_csBinding. A scan that another thread is running is cancelled and waited
// for.
void CCorvaneRestScanner::UnbindEngine(CScannerSession& session) {
  Cancel();
  const RkUtils::CAutoCriticalSection turn(session.m_csTurn);
  session.m_pBoundScanner = nullptr;
  m_bPageOpen = false;
  m_BackSide.reset();
  m_bCancelReceived = false;
  m_pRestScan->CloseWalkupScanSession();
  m_pRestScan->Deinit();
}

STDMETHODIMP CCorvaneRestScanner::CloseScannerSession(ULONG session, ULONG* error) {
  return Frame(session, error).WithSession([&](CToolkitCall& call) {
    const RkUtils::CAutoCriticalSection device(m_csDevice);
    if (!CloseSession(call, call.Session())) return call.Fail(CERR_INVALID_SESSION);

    if (m_pSession.load().get() == &call.Session()) {
      if (m_dwOwnOpens > 0) --m_dwOwnOpens;
      if (!call.Session().IsValid()) {
        WaitUntilUnbound(call.Session());
        m_pSession.store(nullptr);
      }
    }
    call.Log(L"%s Finished", call.Name());
    return S_OK;
  });
}

bool CCorvaneRestScanner::CloseSession(CToolkitCall& call, CScannerSession& session) {
  call.Log(L"%s Closing session", call.Name());
  const RkUtils::CAutoCriticalSection binding(session.m_csBinding);
  ULONG count = 0;
  if (!CScannerSession::CloseSession(session, count)) return false;
  if (count > 0) return true;

  if (session.m_pBoundScanner) {
    call.Log(L"%s DeInitting RestScan", call.Name());
    session.m_pBoundScanner->UnbindEngine(session);
  }
  call.Log(L"%s Deleting session", call.Name());
  const RkUtils::CAutoCriticalSection turn(session.m_csTurn);
  session.m_State.m_pIEventCallback.Reset();
  // Last of all, so that whoever is waiting for the device finds it idle.
  session.m_Lock.UnlockCompletely();
  return true;
}

STDMETHODIMP CCorvaneRestScanner::LockScanner(ULONG session, USHORT lockType, ULONG timeoutMs, ULONG* error) {
  return Frame(session, error).WithSession([&](CToolkitCall& call) {
    CScannerSession& record = call.Session();
    if (!record.m_Lock.Lock(lockType, timeoutMs)) {
      return call.Refuse(CERR_SCANNER_LOCK_FAILED, L"%s Can't lock scanner", call.Name());
    }
    // What ended the wait may have been the last close.
    if (!record.IsValid()) {
      record.m_Lock.Unlock();
      return call.Fail(CERR_INVALID_SESSION);
    }
    if (HoldsDeviceOpen(record)) m_pRestScan->Lock();
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::UnlockScanner(ULONG session, ULONG* error) {
  return Frame(session, error).WithSession([&](CToolkitCall& call) {
    if (!call.Session().m_Lock.Unlock()) {
      return call.Refuse(CERR_SCANNER_NOT_LOCKED, L"%s Can't unlock scanner", call.Name());
    }
    if (HoldsDeviceOpen(call.Session())) m_pRestScan->Unlock();
    return S_OK;
  });
}
