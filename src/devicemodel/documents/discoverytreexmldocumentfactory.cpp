#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "devicemodel/resources/resourcetypes.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

CDiscoveryTreeXmlDocumentFactory::CDiscoveryTreeXmlDocumentFactory()
    : CXsdFactoryBase(ResourceType::kDiscoveryTree, L"VESK.xsd") {}

HRESULT CDiscoveryTreeXmlDocumentFactory::IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) {
  RK_TRACE(trace);
  return trace.Return(document.DiscoveryTree.exists() ? S_OK : E_FAIL);
}

}  // namespace RkDeviceModel
