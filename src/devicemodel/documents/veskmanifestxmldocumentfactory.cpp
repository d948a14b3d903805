#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

CVeskManifestXmlDocumentFactory::CVeskManifestXmlDocumentFactory(const std::wstring& resourceType)
    : CXsdFactoryBase(resourceType, L"vesk-manifest.xsd") {}

HRESULT CVeskManifestXmlDocumentFactory::IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) {
  RK_TRACE(trace);
  return trace.Return(document.Manifest.exists() ? S_OK : E_FAIL);
}

}  // namespace RkDeviceModel
