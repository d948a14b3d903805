#include "devicemodel/documents/xsdfactorybase.h"

#include <cstdint>
#include <span>

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/refptr.h"
#include "xmlbinding/rkscanxml.h"
#include "xmlbinding/rkveskxml.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

template <typename TDocument>
HRESULT CXsdFactoryBase<TDocument>::Deserialize(const std::wstring& filePath, IXmlDocument** document) {
  RK_TRACE(trace);
  return trace.Return(Parse([&] { return TDocument::LoadFromFile(filePath); }, document));
}

template <typename TDocument>
HRESULT CXsdFactoryBase<TDocument>::DeserializeFromText(const std::string& text, IXmlDocument** document) {
  RK_TRACE(trace);
  const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return trace.Return(Parse([&] { return TDocument::LoadFromBinary(bytes); }, document));
}

template <typename TDocument>
template <typename TLoad>
HRESULT CXsdFactoryBase<TDocument>::Parse(TLoad load, IXmlDocument** document) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_INVALIDARG);
  *document = nullptr;

  try {
    TDocument parsed = load();
    if (FAILED(IsExpectedRootElementPresent(parsed))) return trace.Return(E_VKS_UNEXPECTED_ROOT);
    *document = MakeRef<CXmlDocument<TDocument>>(m_wstrResourceType, parsed).detach();
    return trace.Return(S_OK);
  } catch (...) {
    trace.ReturnCaught();
    return trace.Return(E_VKS_PARSE_FAILED);
  }
}

template <typename TDocument>
HRESULT CXsdFactoryBase<TDocument>::CreateEmptyDocument(IXmlDocument** document) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_INVALIDARG);
  *document = nullptr;

  try {
    TDocument created = TDocument::CreateDocument();
    RK_RETURN_IF_FAILED(trace, CreateRootElement(created));
    created.SetSchemaLocation(GetXsdName());
    *document = MakeRef<CXmlDocument<TDocument>>(m_wstrResourceType, created).detach();
    return trace.Return(S_OK);
  } catch (...) {
    return trace.ReturnCaught(E_ACCESSDENIED);
  }
}

template class CXsdFactoryBase<RkScanXml::CRkScanXml>;
template class CXsdFactoryBase<RkVeskXml::CRkVeskXml>;

}  // namespace RkDeviceModel
