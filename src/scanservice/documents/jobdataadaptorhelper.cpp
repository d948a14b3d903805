/*
 * Descends from a job document to its Job element and then to the ScanJob child, logging which of
 * the two is missing before it throws.
 */
#include "scanservice/documents/jobdataadaptorhelper.h"

#include "devicemodel/documents/xmldocument.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

RkScanXml::scan::CScanJob CJobDataAdaptorHelper::AccessScanJob(IXmlDocument* jobDocument) {
  RK_TRACE(trace);
  const auto document = IXmlDocument::GetDocument<RkVeskXml::CRkVeskXml>(jobDocument);
  if (document.Job.exists()) {
    CJobWithScanJobElement job(document.Job.first(), L"ScanJob");
    // Exists performs the search and stores the node, so it has to run before Get.
    if (job.Exists() == S_OK) return job.Get();
    trace.Error(L"CScanJobDataAdaptorHelper::AccessScanJob: missing scanJob element ");
  } else {
    trace.Error(L"CScanJobDataAdaptorHelper::AccessScanJob: !document.Job.exists ");
  }
  throw CXmlNotAccessibleException("AccessScanJob");
}

}  // namespace RkDeviceModel
