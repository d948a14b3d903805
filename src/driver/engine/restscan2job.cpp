// The life of the scan job, and the cancel that belongs to it.

#include "driver/engine/restscan2.h"
#include "foundation/utils/scopeexit.h"

// Makes, lends and drops the scan job in m_pIScanJob, and carries the host's cancel to it.
// GetScanJob lends the job and counts the user, ReleaseScanJob takes it back, and the job goes
// when nobody uses it, unless m_bAdfJob keeps it for a whole stack. The pointer is set and cleared
// under m_csCancel, the lock that SetCancel holds too.
RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using namespace RkDeviceModel;
using RkUtils::CAutoCriticalSection;

HRESULT CRestScan2::LazyGetScanJobFactory() {
  RK_TRACE(trace);
  if (m_pIScanJobFactory) return S_OK;

  const auto service = BindScanSession();
  if (!service) return trace.Fail(E_POINTER, L"LazyGetScanJobFactory: _pIScanService == NULL");
  const HRESULT hr = service->GetJobFactory(m_pIScanJobFactory.put());
  if (SUCCEEDED(hr)) return hr;
  return trace.Fail(hr, L"LazyGetScanJobFactory: _pIScanService->GetJobFactory failed  HR = %ld", hr);
}

HRESULT CRestScan2::CreateScanJob() {
  RK_TRACE(trace);
  // A cancel from before this point was meant for an earlier scan. One that arrives while the job is being
  // made is meant for this one.
  if (!m_bAdfJob) m_bPCCancel = false;

  if (const HRESULT hr = LazyGetScanJobFactory(); FAILED(hr)) {
    return trace.Fail(hr, L"CreateScanJob: LazyGetScanJobFactory failed, HR = %ld", hr);
  }
  if (!m_pIScanJobFactory) return trace.Fail(E_POINTER, L"CreateScanJob: m_pIScanJobFactory is NULL!");

  RefPtr<IScanJob> job;
  if (const HRESULT hr = m_pIScanJobFactory->CreateScanJob(job.put()); FAILED(hr)) {
    return trace.Fail(hr, L"CreateScanJob: CreateScanJob failed  HR = %ld", hr);
  }
  trace.Detail(1, L"CreateScanJob: CreateScanJob succeeded");

  // Flag and pointer change hands under one lock. A cancel from before it is in m_bPCCancel and is
  // copied to the job; one from after it finds m_pIScanJob set. Without the lock a cancel could
  // fall between the two.
  const CAutoCriticalSection lock(m_csCancel);
  job->SetCancel(m_bPCCancel);
  m_pIScanJob = std::move(job);
  return S_OK;
}

// Does more than test: it makes the job if there is none.
HRESULT CRestScan2::IsScanJobPresent() {
  RK_TRACE(trace);
  if (m_pIScanJob) return S_OK;

  trace.Detail(1, L"IsScanJobPresent: _pIScanJob == NULL");
  const HRESULT hr = CreateScanJob();
  if (FAILED(hr)) return trace.Fail(hr, L"IsScanJobPresent: CreateScanJob failed");
  trace.Detail(1, L"IsScanJobPresent: : CreateScanJob succeeded");
  return S_OK;
}

// A success must be paired with one ReleaseScanJob. A failure counts no user, so it must not be.
HRESULT CRestScan2::GetScanJob(RefPtr<IScanJob>& job) {
  RK_TRACE(trace);
  job.reset();
  RK_RETURN_IF_FAILED(trace, IsScanJobPresent());
  job = m_pIScanJob;
  trace.Detail(1, L"%S: m_pIScanJob->AddRef() RefCount=%d", __func__, ++m_lScanJobUsers);
  return S_OK;
}

void CRestScan2::ReleaseScanJob() {
  RK_TRACE(trace);
  if (m_lScanJobUsers > 0) --m_lScanJobUsers;
  DropScanJobIfUnused();
}

void CRestScan2::DropScanJobIfUnused() {
  RK_TRACE(trace);
  if (m_lScanJobUsers > 0 || m_bAdfJob) return;

  // The job is moved out under the lock but disposed of after it, so a SetCancel in between finds
  // no job and does not wait for the disposal.
  RefPtr<IScanJob> job;
  {
    const CAutoCriticalSection lock(m_csCancel);
    job = std::move(m_pIScanJob);
  }
  Dispose(trace, L"m_pIScanJob", std::move(job));
}

HRESULT CRestScan2::IsAdfReady(bool* ready) {
  RK_TRACE(trace);
  *ready = false;
  bool hasFeeder = false;
  RK_RETURN_IF_FAILED(trace, IsAdfSupported(&hasFeeder));
  if (!hasFeeder) {
    trace.Detail(1, L"CRestScan2::IsAdfReady: ADF is not SUPPORTED");
    return S_OK;
  }

  RefPtr<IScanJob> job;
  RK_RETURN_IF_FAILED(trace, GetScanJob(job));
  // Set up only after GetScanJob has succeeded, which keeps the user count balanced on the early
  // return above.
  const RkUtils::ScopeExit release([&] { ReleaseScanJob(); });
  const HRESULT hr = job->IsAdfReady(ready);
  trace.Detail(1, L"%S: bReady=%d", __func__, *ready);
  return trace.Return(hr);
}

uint32_t CRestScan2::GetPageNumber() {
  RK_TRACE(trace);
  RefPtr<IScanJob> job;
  if (FAILED(GetScanJob(job))) return 0;
  const RkUtils::ScopeExit release([&] { ReleaseScanJob(); });
  return job->GetPageNumber();
}

void CRestScan2::StartAdfJob() {
  RK_TRACE(trace);
  if (m_bAdfJob) return;

  // Set before the job is made, because CreateScanJob clears m_bPCCancel when this flag is off. A
  // cancel that arrives from here on then holds for the stack.
  m_bAdfJob = true;
  m_bFrontPanelCancel = false;
  SetCancel(false);
  // Should the device be out of reach now, the first page makes the job, and it is kept all the same.
  IsScanJobPresent();
}

void CRestScan2::EndAdfJob() {
  RK_TRACE(trace);
  if (m_pIScanJob) m_pIScanJob->AbortScan();
  // Must be cleared before DropScanJobIfUnused, which keeps the job while it is set. SetCancel
  // comes last and also resets a job that still has a user.
  m_bAdfJob = false;
  m_bFrontPanelCancel = false;
  DropScanJobIfUnused();
  SetCancel(false);
}

void CRestScan2::SetCancel(bool cancel) {
  RK_TRACE_ARGS(trace, L"bPCCancel = %d", cancel);
  const CAutoCriticalSection lock(m_csCancel);
  m_bPCCancel = cancel;
  trace.Detail(1, L"CRestScan2::SetCancel m_bPCCancel=%d", cancel);
  if (m_pIScanJob) {
    m_pIScanJob->SetCancel(cancel);
  } else {
    trace.Detail(1, L"CRestScan2::SetCancel: m_pIScanJob == NULL; so no need to cancel a job");
  }
}

}  // namespace RkRestScan
