#include "devicemodel/helpers/fwjobshelper.h"

#include "devicemodel/helpers/dataadaptorfwjobsdynhelper.h"
#include "devicemodel/helpers/xmldocumentsender.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

HRESULT StripJobUri(std::wstring& uri) {
  RK_TRACE(trace);
  if (uri.starts_with(L'/')) return trace.Return(E_FAIL);

  // Two slashes follow the scheme, and the third begins the path.
  size_t afterSlash = 0;
  for (int slashes = 0; slashes < 3; ++slashes) {
    const size_t slash = uri.find(L'/', afterSlash);
    if (slash == uri.npos) return trace.Return(E_FAIL);
    afterSlash = slash + 1;
  }
  uri.erase(0, afterSlash - 1);
  return trace.Return(S_OK);
}

CFWJobsHelper::CFWJobsHelper(IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client)
    : m_pIXmlDocumentCache(cache), m_pIHTTPClient(client) {}

HRESULT CFWJobsHelper::GetJob(IXmlDocument* document, FWJobInfo& job) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_INVALIDARG);
  return trace.Return(CFWJobsDataAdaptorHelper(m_pIXmlDocumentCache.get()).GetJob(document, job));
}

HRESULT CFWJobsHelper::GetJob(std::wstring jobUrl, FWJobInfo& job) {
  RK_TRACE(trace);
  job = {};

  RefPtr<IXmlDocument> document;
  const HRESULT hr = GetJobDocument(jobUrl, document.put());
  if (hr == E_VKS_NOT_MODIFIED || hr == E_VKS_NO_CONTENT) return trace.Return(S_OK);
  return trace.Return(document ? GetJob(document.get(), job) : hr);
}

HRESULT CFWJobsHelper::GetJobDocument(const std::wstring& jobUrl, IXmlDocument** document) {
  RK_TRACE(trace);
  if (!m_pIXmlDocumentCache) return trace.Return(E_POINTER);
  return trace.Return(m_pIXmlDocumentCache->GetDocument(ResourceType::kJob, jobUrl, document, nullptr));
}

HRESULT CFWJobsHelper::CancelJob(const std::wstring& jobUrl) {
  RK_TRACE(trace);
  FWJobInfo job;
  job.JobUrl = jobUrl;
  job.JobState = FWJobState::Canceled;
  RefPtr<IXmlDocument> command;
  RK_RETURN_IF_FAILED(trace,
                      CFWJobsDataAdaptorHelper(m_pIXmlDocumentCache.get()).GetFWJobCmd(job, command.put()));

  CXmlDocumentSender sender;
  sender.SetKeepAlive(true);
  RK_RETURN_IF_FAILED(trace, sender.Initialize(m_pIHTTPClient.get()));

  // A page may still be flowing, and draining would read all of it before the device hears of the cancel.
  constexpr bool kDrain = false;
  std::wstring entityTag;
  std::wstring location;
  RkIOStack::HTTPHeaderMap headers;
  return trace.Return(
      sender.PutDocument(command.get(), jobUrl, kDrain, entityTag, location, headers, nullptr));
}

}  // namespace RkDeviceModel
