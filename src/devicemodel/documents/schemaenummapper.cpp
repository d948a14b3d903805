#include "devicemodel/documents/schemaenummapper.h"

#include <algorithm>

namespace RkDeviceModel {

CSchemaEnumMapper::CSchemaEnumMapper(const RkXml::XmlTypeInfo& type, size_t expectedCount)
    : m_texts(GetEnumerationValues(type)), m_expectedCount(expectedCount) {}

std::vector<std::wstring> CSchemaEnumMapper::GetEnumerationValues(const RkXml::XmlTypeInfo& type) {
  std::vector<std::wstring> texts;
  for (const RkXml::XmlFacetInfo& facet : type.facets) {
    if (facet.name == L"enumeration") texts.emplace_back(facet.value);
  }
  return texts;
}

HRESULT CSchemaEnumMapper::MapSchemaToEnum(std::wstring_view text, uint32_t& value) const {
  value = 0;
  if (m_texts.size() != m_expectedCount) return E_FAIL;

  const auto found = std::ranges::find(m_texts, text);
  if (text.empty() || found == m_texts.end()) return E_INVALIDARG;
  value = static_cast<uint32_t>(found - m_texts.begin()) + 1;
  return S_OK;
}

HRESULT CSchemaEnumMapper::MapEnumToSchema(int32_t value, std::wstring& text) const {
  if (m_texts.size() != m_expectedCount) return E_FAIL;
  if (value < 1 || static_cast<size_t>(value) > m_texts.size()) return E_INVALIDARG;

  text = m_texts[value - 1];
  return S_OK;
}

}  // namespace RkDeviceModel
