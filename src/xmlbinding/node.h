#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <string>
#include <string_view>

#include "xmlbinding/tables.h"

struct IXMLDOMNode;

namespace RkXml {

// A counted reference to a DOM node, or to none, which stands for an absent element. It keeps the node's
// document alive. Every operation on an absent node throws _com_error(E_POINTER). A document and its nodes
// serve one thread at a time, and COM must stay initialised for as long as they live.
class CNode {
public:
  CNode() noexcept;
  explicit CNode(IXMLDOMNode* node) noexcept;
  CNode(const CNode& other) noexcept;
  CNode& operator=(const CNode& other) noexcept;
  ~CNode();

  explicit operator bool() const noexcept { return m_pNode.Get() != nullptr; }
  IXMLDOMNode* Get() const;

  bool IsElement() const;
  std::wstring LocalName() const;
  std::wstring NamespaceUri() const;
  std::wstring Text() const;
  void SetText(std::wstring_view text) const;

  // Nodes of every kind, comments and text included.
  CNode FirstChild() const;
  CNode NextSibling() const;

  // Of this node's document; absent while that is empty.
  CNode RootElement() const;

  // Elements with the member's local name, in whatever namespace.
  CNode FirstChild(const XmlMemberInfo& member) const;
  CNode NextSibling(const XmlMemberInfo& member) const;

  CNode AppendChild(const XmlMemberInfo& member) const;

  // Compares the paths alone: devices differ in the scheme and host of their namespace URIs.
  bool IsInNamespace(const XmlNamespaceInfo& space) const;

  // The prefix declared for a namespace on this node or above it; empty when there is none.
  std::wstring LookUpPrefix(std::wstring_view uri) const;

private:
  Microsoft::WRL::ComPtr<IXMLDOMNode> m_pNode;
};

// The base of every generated class: a plain value that stands for one node. Copies share the node.
class CTypeBase {
public:
  CTypeBase() = default;
  explicit CTypeBase(const CNode& node) : m_node(node) {}

  const CNode& GetNode() const { return m_node; }

protected:
  CNode m_node;
};

}  // namespace RkXml
