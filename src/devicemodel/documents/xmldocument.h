#pragma once

#include <string>

#include "devicemodel/documents/ixmldocument.h"
#include "devicemodel/documents/xmlnotaccessibleexception.h"

namespace RkDeviceModel {

// Owns the DOM of one document. TDocument is RkVeskXml::CRkVeskXml or RkScanXml::CRkScanXml.
template <typename TDocument>
class CXmlDocument : public IXmlDocument, public IDisposableImpl {
public:
  CXmlDocument(const std::wstring& resourceType, const TDocument& document)
      : m_wstrResourceType(resourceType), m_document(document) {}

  HRESULT GetResourceType(std::wstring& type) override;
  HRESULT Serialize(std::string& text) override;

  const TDocument& Document() const { return m_document; }

private:
  const std::wstring m_wstrResourceType;
  const TDocument m_document;
};

template <typename TDocument>
TDocument IXmlDocument::GetDocument(IXmlDocument* document) {
  const auto* typed = dynamic_cast<const CXmlDocument<TDocument>*>(document);
  if (!typed) throw CXmlNotAccessibleException("IXmlDocument::GetDocument: document not of expected type");
  return typed->Document();
}

}  // namespace RkDeviceModel
