#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xmlbinding/node.h"

namespace RkXml {

// What the document classes of both bindings share. The node is the DOM's document node, so the members of
// a document class find and create the root element.
class CDocumentBase : public CTypeBase {
public:
  using CTypeBase::CTypeBase;

  // Lets go of the document, which lives on while another object refers to one of its nodes. Throws when
  // there is none.
  void DestroyDocument();

  // Throws InvalidOperationException when there is no root element yet.
  void SetSchemaLocation(std::wstring_view location) const;

  // The text, beginning with an XML declaration. Throws DataTargetUnavailableException.
  std::vector<std::uint8_t> SaveToBinary(std::wstring_view encoding) const;

protected:
  static CNode Create();
  static CNode Load(std::span<const std::uint8_t> bytes);
  static CNode Load(const std::wstring& path);
};

// Gives a generated document class the operations that make documents. Loading throws
// DataSourceUnavailableException, and never fetches anything that the text refers to.
template <class Document>
class CDocument : public CDocumentBase {
public:
  using CDocumentBase::CDocumentBase;

  static Document CreateDocument() { return Document(Create()); }
  static Document LoadFromFile(const std::wstring& path) { return Document(Load(path)); }

  // No bytes at all give an object without a document.
  static Document LoadFromBinary(std::span<const std::uint8_t> bytes) { return Document(Load(bytes)); }
};

}  // namespace RkXml
