/*
 * Registers the scan resources with the document cache, then answers queries by fetching a
 * document and letting a helper turn it into a record. Initialize comes first, since it makes
 * known the types that the queries later ask for. The job queries share ReadJob, which fetches the
 * document and works out the job's state; that state decides which page record, if any, is read.
 * The status queries share ReadStatus.
 */
#include "scanservice/documents/scandataadaptor.h"

#include "devicemodel/helpers/fwjobshelper.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/documents/scanjobdataadaptorhelper.h"
#include "scanservice/documents/scansettingsdataadaptorhelper.h"
#include "scanservice/documents/scanstatusdataadaptorhelper.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

struct ScanResource {
  const wchar_t* type;
  const wchar_t* logName;
};

// The resource types that this adaptor's queries fetch. A query for another type needs an entry
// here to have it registered too.
constexpr ScanResource kScanResources[] = {
    {ResourceType::kScanCaps, L"ScanCaps"},
    {ResourceType::kJob, L"FWJob"},
    {ResourceType::kScanStatus, L"ScanStatus"},
};

}  // namespace

HRESULT CScanDataAdaptor::Initialize(RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (const HRESULT hr = CDataAdaptorImpl::Initialize(progress); FAILED(hr)) {
    return trace.Fail(hr, L"CScanDataAdaptor::CDataAdaptorImpl::Initialize failed %ld", hr);
  }

  HRESULT hr = S_OK;
  for (const auto& [type, logName] : kScanResources) {
    if (FAILED(m_pIXmlDocumentCache->RegisterKnownResource(type))) {
      // The loop goes on after a failure so that each type that fails gets its log line. One
      // failure is enough for E_FAIL: if the second type fails and the third succeeds, hr keeps
      // the error.
      hr = trace.Fail(E_FAIL, L"Failed to register %s resource with the XML document cache.", logName);
    }
  }
  return hr;
}

HRESULT CScanDataAdaptor::GetScanSettingsPayload(IXmlDocumentFactory* factory,
                                                 const ScanSettingsInfo& settings, IXmlDocument** out) {
  RK_TRACE(trace);
  const HRESULT hr = CScanSettingsDataAdaptorHelper().GetScanSettingsPayload(factory, settings, out);
  if (FAILED(hr)) trace.Error(L"CScanDataAdaptor::CDataAdaptorImpl::GetScanSettingsPayload failed %ld", hr);
  return trace.Return(hr);
}

HRESULT CScanDataAdaptor::GetJobAndPageState(const std::wstring& jobUrl, FWJobState& jobState,
                                             PageState& pageState) {
  RK_TRACE(trace);
  // Set before the first possible return, so a failed read never leaves an old page state with the
  // caller.
  pageState = PageState::None;
  RefPtr<IXmlDocument> document;
  RK_RETURN_IF_FAILED(trace, ReadJob(jobUrl, document, jobState));

  const CScanJobDataAdaptorHelper helper;
  // A running job is judged by its pre-scan page, an ended one by its post-scan page.
  switch (jobState) {
    case FWJobState::Processing: {
      PreScanPageInfo page;
      RK_RETURN_IF_FAILED(trace, helper.GetPreScanInfo(document.get(), page));
      pageState = page.PageState;
      break;
    }
    case FWJobState::ProcessingError:
    case FWJobState::Canceled:
    case FWJobState::Completed: {
      PostScanPageInfo page;
      RK_RETURN_IF_FAILED(trace, helper.GetPostScanInfo(document.get(), page));
      pageState = page.PageState;
      break;
    }
    // Another state is only logged: the call succeeds with PageState::None.
    default: trace.Warning(L"GetJobAndPageState: JobState (%d) invalid per spec...", jobState);
  }
  return S_OK;
}

HRESULT CScanDataAdaptor::GetPreScanInfo(const std::wstring& jobUrl, FWJobState& jobState,
                                         PreScanPageInfo& info) {
  RK_TRACE(trace);
  info = {};
  RefPtr<IXmlDocument> document;
  RK_RETURN_IF_FAILED(trace, ReadJob(jobUrl, document, jobState));

  // The caller tells this empty record from a real one by jobState, which ReadJob has already
  // filled in. A Completed job, for example, gives S_OK and a default record.
  if (jobState != FWJobState::Processing) {
    trace.Info(L"CScanDataAdaptor:: GetPreScanInfo: no page is announced in eJobState %d", jobState);
    return S_OK;
  }
  return trace.Return(CScanJobDataAdaptorHelper().GetPreScanInfo(document.get(), info));
}

HRESULT CScanDataAdaptor::GetPostScanInfo(const std::wstring& jobUrl, FWJobState& jobState,
                                          PostScanPageInfo& info) {
  RK_TRACE(trace);
  info = {};
  RefPtr<IXmlDocument> document;
  RK_RETURN_IF_FAILED(trace, ReadJob(jobUrl, document, jobState));

  // Has to precede the next test, which would turn a cancelled job into E_FAIL. GetJobAndPageState
  // differs: it does read the post-scan page of a cancelled job.
  if (jobState == FWJobState::Canceled) {
    trace.Info(L"CScanDataAdaptor:: GetPostScanInfo: the job was cancelled");
    return S_OK;
  }
  // ProcessingError ends here as well, although GetJobAndPageState reads a page for it.
  if (jobState != FWJobState::Processing && jobState != FWJobState::Completed) {
    return trace.Fail(E_FAIL, L"CScanDataAdaptor:: GetPostScanInfo: invalid eJobState %d (by spec)",
                      jobState);
  }
  const HRESULT hr = CScanJobDataAdaptorHelper().GetPostScanInfo(document.get(), info);
  if (FAILED(hr)) trace.Error(L"CScanDataAdaptor:: GetPostScanInfo: reading the page failed hr = 0x%08x", hr);
  return trace.Return(hr);
}

HRESULT CScanDataAdaptor::EvaluateJobState(IXmlDocument* jobDocument, FWJobState& jobState) {
  RK_TRACE(trace);
  FWJobInfo job;
  const HRESULT hr = CFWJobsHelper(nullptr, nullptr).GetJob(jobDocument, job);
  // Copied whatever GetJob returned, so after a failure the state is what the record holds at that
  // point.
  jobState = job.JobState;
  return trace.Return(hr);
}

HRESULT CScanDataAdaptor::GetScannerState(ScannerState& state) {
  RK_TRACE(trace);
  return trace.Return(ReadStatus(L"GetScannerState", &ScanStatusInfo::ScannerState, state));
}

HRESULT CScanDataAdaptor::GetAdfState(AdfState& state) {
  RK_TRACE(trace);
  return trace.Return(ReadStatus(L"GetAdfState", &ScanStatusInfo::AdfState, state));
}

HRESULT CScanDataAdaptor::ReadJob(const std::wstring& jobUrl, RefPtr<IXmlDocument>& document,
                                  FWJobState& jobState) {
  RK_TRACE(trace);
  // A failed fetch thus reports None and not the state from an earlier call.
  jobState = FWJobState::None;
  HRESULT hr = m_pIXmlDocumentCache->GetDocument(ResourceType::kJob, jobUrl, document.put(), nullptr);
  if (FAILED(hr)) {
    return trace.Fail(hr, L"CScanDataAdaptor:: GetDocument of %s failed hr = 0x%08x", jobUrl, hr);
  }

  hr = EvaluateJobState(document.get(), jobState);
  if (FAILED(hr)) trace.Error(L"CScanDataAdaptor:: EvaluateJobState failed hr = 0x%08x", hr);
  return trace.Return(hr);
}

// The member pointer selects which field of the status record is wanted, so both state queries
// share one fetch and one conversion.
template <class State>
HRESULT CScanDataAdaptor::ReadStatus(const wchar_t* query, State ScanStatusInfo::*field, State& state) {
  RK_TRACE(trace);
  RefPtr<IXmlDocument> document;
  HRESULT hr = m_pIXmlDocumentCache->GetDocument(ResourceType::kScanStatus, document.put(), nullptr);
  if (FAILED(hr)) return trace.Fail(hr, L"CScanDataAdaptor:: %s: GetDocument failed hr = 0x%08x", query, hr);

  ScanStatusInfo status;
  hr = CScanStatusDataAdaptorHelper().GetScanStatus(document.get(), status);
  // Assigned before the result is returned, so a conversion that fails still hands over what the
  // record holds. After a failed fetch, `state` is untouched.
  state = status.*field;
  return trace.Return(hr);
}

}  // namespace RkDeviceModel
