#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The records that describe a binding's schemas. They are constant data, generated with its classes.
// Occurrences and facets are information for the caller: the binding enforces neither.
namespace RkXml {

inline constexpr std::uint32_t kUnbounded = 0xFFFFFFFF;

struct XmlTypeInfo;

struct XmlNamespaceInfo {
  std::wstring_view prefix;
  std::wstring_view uri;
};

struct XmlFacetInfo {
  std::wstring_view name;  // "enumeration", "maxLength", "pattern" and so on.
  std::wstring_view value;
};

// A child element of a complex type, or a root element of a document.
struct XmlMemberInfo {
  const XmlNamespaceInfo* space;
  std::wstring_view localName;
  const XmlTypeInfo* containingType;
  const XmlTypeInfo* dataType;
  std::uint32_t minOccurs;
  std::uint32_t maxOccurs;
};

struct XmlTypeInfo {
  const XmlNamespaceInfo* space;  // Null for the document type.
  std::wstring_view localName;    // Empty for an anonymous type.
  const XmlTypeInfo* base;
  std::span<const XmlMemberInfo> members;
  std::span<const XmlFacetInfo> facets;  // Enumeration values stand in the schema's order.
};

struct XmlBinder {
  std::span<const XmlNamespaceInfo> namespaces;
  std::span<const XmlTypeInfo> types;  // The first is the document type.
  std::span<const XmlMemberInfo> members;
  std::span<const XmlFacetInfo> facets;
};

}  // namespace RkXml
