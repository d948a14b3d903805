#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "devicemodel/resources/resourcetypes.h"

namespace RkDeviceModel {

// What the document cache knows about one resource type. The cache owns it and guards it with its lock.
class CXmlDocumentCacheEntry {
public:
  // A field that logs its name when it is read, as `entry.ETag()`, or written, as `entry.ETag(tag)`.
  template <typename T>
  class Field {
  public:
    explicit Field(const wchar_t* name) : m_name(name) {}

    const T& operator()() const {
      LogAccess(m_name, L"get");
      return m_value;
    }

    void operator()(T value) {
      LogAccess(m_name, L"set");
      m_value = std::move(value);
    }

  private:
    const wchar_t* m_name;
    T m_value{};
  };

  Field<std::wstring> ResourceType{L"ResourceType"};
  Field<std::wstring> ResourceURI{L"ResourceURI"};
  Field<std::wstring> Revision{L"Revision"};
  Field<CachePolicy> Volatile{L"Volatile"};
  Field<SYSTEMTIME> Updated{L"Updated"};
  Field<SYSTEMTIME> Expires{L"Expires"};
  Field<std::wstring> ETag{L"ETag"};

private:
  static void LogAccess(const wchar_t* field, const wchar_t* access);
};

}  // namespace RkDeviceModel
