// The engine's binding to the device, and the walk-up object.

#include "driver/engine/restscan2.h"

#include "devicemodel/servicemodel/servicemodelfactory.h"
#include "devicemodel/servicemodelerrors.h"
#include "foundation/utils/progress.h"
#include "foundation/utils/scopeexit.h"

RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using namespace RkDeviceModel;
using RkUtils::CAutoCriticalSection;

CRestScan2::~CRestScan2() {
  RK_TRACE(trace);
  m_hStopEvent.Set();
  m_hIOSessionThread.Join();

  UninitScanSession();
  while (m_pIWalkupScan) CloseWalkupScanSession();
  while (m_pIScanService) UninitDeviceModel();
  trace.Detail(1, L"~CRestScan2-------------------------------------------------------------");
}

HRESULT CRestScan2::SetFriendlyName(const std::wstring& name) {
  RK_TRACE_ARGS(trace, L"FriendlyName = %s", name);
  const CAutoCriticalSection lock(m_csBinding);
  if (m_pIScanService && name != m_wstrFriendlyName) {
    return trace.Fail(E_INVALIDARG, L"SetFriendlyName: still bound to %s", m_wstrFriendlyName);
  }
  m_wstrFriendlyName = name;
  return S_OK;
}

HRESULT CRestScan2::Init() {
  RK_TRACE(trace);
  return trace.Return(g_bScanServiceRegistered ? InitDeviceModel() : E_FAIL);
}

void CRestScan2::Deinit() {
  RK_TRACE(trace);
  UninitScanSession();
  UninitDeviceModel();
  // A host may close its session without unlocking it.
  m_lLockCount = 0;
}

HRESULT CRestScan2::InitDeviceModel() {
  RK_TRACE(trace);
  trace.Detail(1, L"CRestScan2::InitDeviceModel entry ");
  const CAutoCriticalSection lock(m_csBinding);
  if (!m_pIScanService) {
    try {
      RK_RETURN_IF_FAILED(trace, CreateScanService());
    } catch (const std::bad_alloc&) {
      return trace.Fail(E_OUTOFMEMORY, L"CRestScan2::InitDeviceModel: HR = E_OUTOFMEMORY ");
    }
  }
  ++m_lBindingUsers;
  trace.Detail(1, L"%S: m_pServiceModelFactory->AddRef() RefCount=%d", __func__, m_lBindingUsers);
  trace.Detail(1, L"%S: m_pIScanService->AddRef() RefCount=%d", __func__, m_lBindingUsers);
  return S_OK;
}

HRESULT CRestScan2::CreateScanService() {
  RK_TRACE(trace);
  trace.Detail(1, L"CRestScan2::InitDeviceModel: _pIServiceModelFactory == NULL ");
  const RefPtr<IServiceModelFactory> factory = MakeRef<CServiceModelFactory>();

  trace.Detail(1, L"CRestScan2::InitDeviceModel: Trying to create m_pIScanService");
  if (m_wstrFriendlyName.empty()) {
    return trace.Fail(E_INVALIDARG, L"CRestScan2::InitDeviceModel _wstrFriendlyName.length() >0 is false");
  }
  trace.Detail(1, L"InitDeviceModel: FriendlyName = %s", m_wstrFriendlyName);

  RkUtils::CProgressSteps progress(nullptr, 1);
  RefPtr<IServiceModelBase> service;
  const HRESULT hr =
      factory->CreateServiceAccess(ServiceType::Scan, RkDeviceManager::DeviceFunctionType::Scanner,
                                   m_wstrFriendlyName.c_str(), &progress, service.put(), false);
  if (FAILED(hr)) {
    return trace.Fail(
        hr,
        L"CRestScan2::InitDeviceModel: m_pIServiceModelFactory->CreateServiceAccess HR = 0x%08X  "
        L"(E_SM_DEVICENOTFOUND = 0x%08X) ",
        hr, E_SM_DEVICENOTFOUND);
  }
  if (!service) {
    return trace.Fail(E_POINTER, L"CRestScan2::InitDeviceModel: error - pIServiceModelBase is NULL.");
  }
  if (FAILED(service->QueryInterface(m_pIScanService.put()))) {
    return trace.Fail(
        E_NOINTERFACE,
        L"CRestScan2::InitDeviceModel: failed pIServiceModelBase->QueryInterface<IScanService>");
  }
  m_pIServiceModelFactory = factory;
  Dispose(trace, L"temp pIServiceModelBase", std::move(service));
  return S_OK;
}

void CRestScan2::UninitDeviceModel() {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(m_csBinding);
  if (m_lBindingUsers == 0 || --m_lBindingUsers > 0) return;

  if (m_bIOSessionOpen) CloseIOSession();
  m_bIOSessionOpen = false;
  // The factory owns the device that the service has borrowed.
  Dispose(trace, L"m_pIScanService", std::move(m_pIScanService));
  Dispose(trace, L"m_pIServiceModelFactory", std::move(m_pIServiceModelFactory));
}

// The scan service, or null when the engine is not bound. What the scan session makes from it needs the
// device too, so the session becomes a user of the binding: the still-image thread may end its own use at any
// moment.
RefPtr<IScanService> CRestScan2::BindScanSession() {
  const CAutoCriticalSection lock(m_csBinding);
  if (m_pIScanService && !std::exchange(m_bScanSessionBound, true)) ++m_lBindingUsers;
  return m_pIScanService;
}

void CRestScan2::UninitScanSession() {
  RK_TRACE(trace);
  Delete_pInBuffer();
  DeleteImagePipeLine();
  m_lScanJobUsers = 0;
  EndAdfJob();
  Dispose(trace, L"m_pIScanJobFactory", std::move(m_pIScanJobFactory));
  Dispose(trace, L"m_pIScanCapabilities", std::move(m_pIScanCapabilities));
  if (std::exchange(m_bScanSessionBound, false)) UninitDeviceModel();
}

HRESULT CRestScan2::OpenWalkupScanSession() {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(m_csBinding);
  if (!m_pIWalkupScan) {
    RK_RETURN_IF_FAILED(trace, Init());
    RkUtils::ScopeExit unbind([&] { UninitDeviceModel(); });
    RK_RETURN_IF_FAILED(trace, m_pIScanService->CreateWalkupScanInterface(m_pIWalkupScan.put()));
    unbind.Dismiss();
  }
  trace.Detail(1, L"%S: m_pIWalkupScan->AddRef() RefCount=%d", __func__, ++m_lWalkupUsers);
  return S_OK;
}

HRESULT CRestScan2::OpenWalkupScanSession(IWalkupScan** walkup) {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(m_csBinding);
  const HRESULT hr = OpenWalkupScanSession();
  *walkup = m_pIWalkupScan.get();
  return trace.Return(hr);
}

void CRestScan2::CloseWalkupScanSession() {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(m_csBinding);
  if (!m_pIWalkupScan) return;

  trace.Detail(1, L"%S: m_pIWalkupScan->Dispose() RefCount=%d", __func__, --m_lWalkupUsers);
  if (m_lWalkupUsers > 0) return;
  m_pIWalkupScan.reset();
  UninitDeviceModel();
}

}  // namespace RkRestScan
