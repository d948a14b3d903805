/*
 * Wraps the DOM calls that walk, read and extend a tree. Absence travels as a CNode without a
 * pointer: a link that leads nowhere gives one, the loops stop at it, and Get() throws when it is
 * used. Children are found by local name alone, whereas appended elements are created in the
 * member's namespace, with a prefix that is already declared for it if there is one.
 */
#include "xmlbinding/node.h"

#include "xmlbinding/dom.h"

namespace RkXml {
namespace {

using namespace Dom;

constexpr std::wstring_view kPrefixDeclaration = L"xmlns:";

// For a missing link the DOM returns S_FALSE and a null pointer. S_FALSE is no failure, so Check
// passes and the result is an absent node.
CNode Follow(const CNode& from, HRESULT (IXMLDOMNode::*link)(IXMLDOMNode**)) {
  ComPtr<IXMLDOMNode> node;
  Check((from.Get()->*link)(&node));
  return CNode(node.Get());
}

DOMNodeType TypeOf(const CNode& node) {
  DOMNodeType type = NODE_INVALID;
  Check(node.Get()->get_nodeType(&type));
  return type;
}

// The given node is itself the first candidate, so to move on from a match the caller must pass
// the node after it.
CNode SkipTo(const XmlMemberInfo& member, CNode node) {
  while (node && !(node.IsElement() && node.LocalName() == member.localName)) node = node.NextSibling();
  return node;
}

ComPtr<IXMLDOMDocument> DocumentOf(const CNode& node) {
  ComPtr<IXMLDOMDocument> document;
  Check(node.Get()->get_ownerDocument(&document));
  // The DOM reports no owner for a document node, so the node itself must be the document.
  if (!document) return AsDocument(node.Get());
  return document;
}

std::wstring PrefixDeclaredOn(const CNode& element, std::wstring_view uri) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  LONG count = 0;
  Check(element.Get()->get_attributes(&attributes));
  if (attributes) Check(attributes->get_length(&count));

  for (LONG i = 0; i < count; ++i) {
    // Wine fails to hand out the declaration of a default namespace, which has no prefix anyway.
    ComPtr<IXMLDOMNode> item;
    if (attributes->get_item(i, &item) != S_OK) continue;
    const CNode attribute(item.Get());
    const std::wstring name = GetString(attribute.Get(), &IXMLDOMNode::get_nodeName);
    if (name.starts_with(kPrefixDeclaration) && attribute.Text() == uri) {
      return name.substr(kPrefixDeclaration.size());
    }
  }
  return {};
}

// What follows the scheme and host; the whole text when it has none.
std::wstring_view PathOf(std::wstring_view uri) {
  constexpr std::wstring_view kHostMark = L"://";
  const size_t host = uri.find(kHostMark);
  if (host == uri.npos) return uri;
  const size_t path = uri.find(L'/', host + kHostMark.size());
  return path == uri.npos ? std::wstring_view() : uri.substr(path);
}

}  // namespace

// These five are not inline, so that the header can do without the DOM's interfaces.
CNode::CNode() noexcept = default;
// The ComPtr takes a reference of its own, so callers still release theirs.
CNode::CNode(IXMLDOMNode* node) noexcept : m_pNode(node) {}
CNode::CNode(const CNode&) noexcept = default;
CNode& CNode::operator=(const CNode&) noexcept = default;
CNode::~CNode() = default;

IXMLDOMNode* CNode::Get() const {
  if (!m_pNode) throw _com_error(E_POINTER);
  return m_pNode.Get();
}

bool CNode::IsElement() const {
  return TypeOf(*this) == NODE_ELEMENT;
}

std::wstring CNode::LocalName() const {
  return GetString(Get(), &IXMLDOMNode::get_baseName);
}

std::wstring CNode::NamespaceUri() const {
  return GetString(Get(), &IXMLDOMNode::get_namespaceURI);
}

std::wstring CNode::Text() const {
  return GetString(Get(), &IXMLDOMNode::get_text);
}

void CNode::SetText(std::wstring_view text) const {
  Check(Get()->put_text(ToBstr(text)));
}

CNode CNode::FirstChild() const {
  return Follow(*this, &IXMLDOMNode::get_firstChild);
}

CNode CNode::NextSibling() const {
  return Follow(*this, &IXMLDOMNode::get_nextSibling);
}

// Walking the document's children would do, but under Wine a DOCTYPE has no next sibling.
CNode CNode::RootElement() const {
  ComPtr<IXMLDOMElement> root;
  Check(DocumentOf(*this)->get_documentElement(&root));
  return CNode(root.Get());
}

CNode CNode::FirstChild(const XmlMemberInfo& member) const {
  // For a document the root is the one candidate: with another name it is passed over, and the
  // result is absent.
  return SkipTo(member, TypeOf(*this) == NODE_DOCUMENT ? RootElement() : FirstChild());
}

CNode CNode::NextSibling(const XmlMemberInfo& member) const {
  return SkipTo(member, NextSibling());
}

CNode CNode::AppendChild(const XmlMemberInfo& member) const {
  // On a document the look-up finds nothing, since it reads declarations from elements only, so a
  // root gets a bare name. It still lands in the namespace, because createNode is given the URI
  // separately.
  std::wstring name = LookUpPrefix(member.space->uri);
  if (!name.empty()) name += L':';
  name += member.localName;

  ComPtr<IXMLDOMNode> element;
  ComPtr<IXMLDOMNode> appended;
  Check(DocumentOf(*this)->createNode(_variant_t(long{NODE_ELEMENT}), ToBstr(name), ToBstr(member.space->uri),
                                      &element));
  Check(Get()->appendChild(element.Get(), &appended));
  return CNode(appended.Get());
}

bool CNode::IsInNamespace(const XmlNamespaceInfo& space) const {
  return PathOf(NamespaceUri()) == PathOf(space.uri);
}

std::wstring CNode::LookUpPrefix(std::wstring_view uri) const {
  // Goes outwards from this node, so the nearest declaration wins. The document above the root is
  // no element and ends the walk.
  for (CNode node = *this; node && node.IsElement(); node = Follow(node, &IXMLDOMNode::get_parentNode)) {
    if (std::wstring prefix = PrefixDeclaredOn(node, uri); !prefix.empty()) return prefix;
  }
  return {};
}

}  // namespace RkXml
