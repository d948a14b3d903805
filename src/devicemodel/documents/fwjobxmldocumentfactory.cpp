#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "devicemodel/resources/resourcetypes.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

CFWJobXmlDocumentFactory::CFWJobXmlDocumentFactory() : CXsdFactoryBase(ResourceType::kJob, L"Jobs.xsd") {}

HRESULT CFWJobXmlDocumentFactory::CreateRootElement(RkVeskXml::CRkVeskXml& document) {
  RK_TRACE(trace);
  document.Job.append();
  return trace.Return(S_OK);
}

HRESULT CFWJobXmlDocumentFactory::IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) {
  RK_TRACE(trace);
  return trace.Return(document.Job.exists() || document.JobList.exists() ? S_OK : E_FAIL);
}

}  // namespace RkDeviceModel
