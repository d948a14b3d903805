/*
 * Makes and drops documents and writes schema hints through the node that the base class holds.
 * The hints are attributes of the root element, so a root must have been appended first. Whether
 * that root has a namespace decides which of the two attributes it gets.
 */
#include "xmlbinding/document.h"

#include "xmlbinding/dom.h"
#include "xmlbinding/exceptions.h"

namespace RkXml {
namespace {

using namespace Dom;

constexpr std::wstring_view kSchemaInstance = L"http://www.w3.org/2001/XMLSchema-instance";

void SetAttribute(const CNode& element, std::wstring_view name, std::wstring_view value) {
  Check(Query<IXMLDOMElement>(element.Get(), IID_IXMLDOMElement)
            ->setAttribute(ToBstr(name), _variant_t(ToBstr(value))));
}

// Reuses a prefix that is already bound to the schema-instance namespace, and declares xsi only
// when there is none.
void SetInstanceAttribute(const CNode& element, std::wstring_view localName, std::wstring_view value) {
  std::wstring prefix = element.LookUpPrefix(kSchemaInstance);
  if (prefix.empty()) {
    prefix = L"xsi";
    SetAttribute(element, L"xmlns:xsi", kSchemaInstance);
  }

  // Setting alone would not replace an attribute that came with another prefix.
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  ComPtr<IXMLDOMNode> removed;
  Check(element.Get()->get_attributes(&attributes));
  // Finding nothing to remove is no failure code, so Check lets it pass.
  Check(attributes->removeQualifiedItem(ToBstr(localName), ToBstr(kSchemaInstance), &removed));
  SetAttribute(element, prefix + L':' + std::wstring(localName), value);
}

}  // namespace

CNode CDocumentBase::Create() {
  return CNode(CreateDocument().Get());
}

void CDocumentBase::DestroyDocument() {
  // Called only for its throw: with an absent node, or one that is no document, m_node stays as it
  // was.
  AsDocument(m_node.Get());
  m_node = CNode();
}

void CDocumentBase::SetSchemaLocation(std::wstring_view location) const {
  const CNode root = m_node.RootElement();
  if (!root) {
    throw InvalidOperationException(L"You have to add a root element before setting schema location.");
  }

  const std::wstring space = root.NamespaceUri();
  if (space.empty()) {
    SetInstanceAttribute(root, L"noNamespaceSchemaLocation", location);
  } else {
    // The value is a pair: a root in urn:a with the location a.xsd gets "urn:a a.xsd".
    SetInstanceAttribute(root, L"schemaLocation", space + L' ' + std::wstring(location));
  }
}

}  // namespace RkXml
