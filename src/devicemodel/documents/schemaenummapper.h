#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "xmlbinding/tables.h"

namespace RkDeviceModel {

template <typename T>
concept Enumeration = std::is_enum_v<T>;

// Converts between the texts of a schema enumeration and the device model's values, which are their
// positions counted from 1; 0 is no value. It never changes, so any thread may call it.
class CSchemaEnumMapper {
public:
  // When the type has not exactly the expected number of texts, schema and code are out of step and every
  // request fails with E_FAIL.
  CSchemaEnumMapper(const RkXml::XmlTypeInfo& type, size_t expectedCount);

  static std::vector<std::wstring> GetEnumerationValues(const RkXml::XmlTypeInfo& type);

  // An unknown text gives E_INVALIDARG and the value 0.
  HRESULT MapSchemaToEnum(std::wstring_view text, uint32_t& value) const;

  // A value out of range gives E_INVALIDARG and leaves the text alone.
  HRESULT MapEnumToSchema(int32_t value, std::wstring& text) const;

  template <Enumeration TEnum>
  HRESULT MapSchemaToEnum(std::wstring_view text, TEnum& value) const {
    uint32_t position = 0;
    const HRESULT hr = MapSchemaToEnum(text, position);
    value = static_cast<TEnum>(position);
    return hr;
  }

  template <Enumeration TEnum>
  HRESULT MapEnumToSchema(TEnum value, std::wstring& text) const {
    return MapEnumToSchema(static_cast<int32_t>(value), text);
  }

private:
  const std::vector<std::wstring> m_texts;
  const size_t m_expectedCount;
};

}  // namespace RkDeviceModel
