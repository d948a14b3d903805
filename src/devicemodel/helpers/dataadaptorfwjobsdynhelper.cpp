#include "devicemodel/helpers/dataadaptorfwjobsdynhelper.h"

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

constexpr size_t kJobStateCount = 6;
constexpr size_t kJobCategoryCount = 9;

}  // namespace

CFWJobsDataAdaptorHelper::CFWJobsDataAdaptorHelper(IXmlDocumentCache* cache)
    : m_pIXmlDocumentCache(cache),
      m_mapperJobState(RkVeskXml::jobs::CJobStateType::TypeInfo(), kJobStateCount),
      m_mapperJobCategory(RkVeskXml::jobs::CJobCategoryType::TypeInfo(), kJobCategoryCount) {}

HRESULT CFWJobsDataAdaptorHelper::GetJob(IXmlDocument* document, FWJobInfo& job) const {
  RK_TRACE(trace);
  try {
    return trace.Return(TransferData(AccessFWJob(document), job));
  } catch (const CXmlNotAccessibleException& exception) {
    trace.Log(RkLogging::LogFlag::kException, L"Caught an CXmlNotAccessibleException on %S",
              exception.what());
    return trace.Return(E_ACCESSDENIED);
  } catch (...) {
    return trace.ReturnCaught(E_VKS_JOB_DATA_INVALID);
  }
}

HRESULT CFWJobsDataAdaptorHelper::GetFWJobCmd(const FWJobInfo& job, IXmlDocument** document) const {
  RK_TRACE(trace);
  if (!document || !m_pIXmlDocumentCache) return trace.Return(E_POINTER);
  *document = nullptr;

  try {
    std::wstring state;
    RK_RETURN_IF_FAILED(trace, m_mapperJobState.MapEnumToSchema(job.JobState, state));

    RefPtr<IXmlDocument> command;
    RK_RETURN_IF_FAILED(trace, m_pIXmlDocumentCache->CreateEmptyDocument(ResourceType::kJob, command.put()));
    const auto element = AccessFWJob(command.get());
    element.JobUrl.append().set(job.JobUrl);
    element.JobState.append().set(state);
    *document = command.detach();
    return trace.Return(S_OK);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

RkVeskXml::jobs::CJob CFWJobsDataAdaptorHelper::AccessFWJob(IXmlDocument* document) {
  RK_TRACE(trace);
  const auto xml = IXmlDocument::GetDocument<RkVeskXml::CRkVeskXml>(document);
  if (!xml.Job.exists()) throw CXmlNotAccessibleException("AccessFWJob");
  return xml.Job.first();
}

HRESULT CFWJobsDataAdaptorHelper::TransferData(const RkVeskXml::jobs::CJob& element, FWJobInfo& job) const {
  RK_TRACE(trace);
  if (element.JobUrl.exists()) job.JobUrl = element.JobUrl.first().value();
  if (element.JobStateUpdate.exists()) job.JobStateUpdate = element.JobStateUpdate.first().value();
  if (element.JobState.exists()) {
    RK_RETURN_IF_FAILED(trace,
                        m_mapperJobState.MapSchemaToEnum(element.JobState.first().value(), job.JobState));
  }
  if (!element.JobCategory.exists()) return trace.Return(S_OK);
  return trace.Return(
      m_mapperJobCategory.MapSchemaToEnum(element.JobCategory.first().value(), job.JobCategory));
}

}  // namespace RkDeviceModel
