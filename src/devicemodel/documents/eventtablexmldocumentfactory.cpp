#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "devicemodel/resources/resourcetypes.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

CEventTableXmlDocumentFactory::CEventTableXmlDocumentFactory()
    : CXsdFactoryBase(ResourceType::kEventTable, L"Jobs.xsd") {}

HRESULT CEventTableXmlDocumentFactory::IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) {
  RK_TRACE(trace);
  return trace.Return(document.EventTable.exists() ? S_OK : E_FAIL);
}

}  // namespace RkDeviceModel
