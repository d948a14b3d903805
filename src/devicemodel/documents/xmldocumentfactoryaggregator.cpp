#include "devicemodel/documents/xmldocumentfactoryaggregator.h"

#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

template <typename TRequest>
HRESULT CXmlDocumentFactoryAggregator::Route(const std::wstring& type, IXmlDocument** document,
                                             TRequest request) const {
  if (!document) return E_INVALIDARG;
  *document = nullptr;

  const auto entry = m_factories.find(type);
  return entry == m_factories.end() ? E_SM_NOFACTORYFORTYPE : request(*entry->second);
}

HRESULT CXmlDocumentFactoryAggregator::Deserialize(const std::wstring& type, const std::wstring& filePath,
                                                   IXmlDocument** document) {
  RK_TRACE(trace);
  return trace.Return(
      Route(type, document, [&](IXsdFactory& factory) { return factory.Deserialize(filePath, document); }));
}

HRESULT CXmlDocumentFactoryAggregator::DeserializeFromText(const std::wstring& type, const std::string& text,
                                                           IXmlDocument** document) {
  RK_TRACE(trace);
  return trace.Return(Route(
      type, document, [&](IXsdFactory& factory) { return factory.DeserializeFromText(text, document); }));
}

HRESULT CXmlDocumentFactoryAggregator::CreateEmptyDocument(const std::wstring& type,
                                                           IXmlDocument** document) {
  RK_TRACE(trace);
  return trace.Return(
      Route(type, document, [&](IXsdFactory& factory) { return factory.CreateEmptyDocument(document); }));
}

HRESULT CXmlDocumentFactoryAggregator::RegisterXsdFactory(IXsdFactory* factory) {
  RK_TRACE(trace);
  if (!factory) return trace.Return(E_INVALIDARG);

  m_factories[factory->GetResourceType()] = factory;
  return trace.Return(S_OK);
}

}  // namespace RkDeviceModel
