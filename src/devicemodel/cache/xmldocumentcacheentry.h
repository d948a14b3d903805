#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "devicemodel/documents/ixmldocument.h"
#include "devicemodel/resources/resourcetypes.h"
#include "foundation/utils/refptr.h"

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

  virtual ~CXmlDocumentCacheEntry() = default;

  // The copy shares the document.
  virtual std::unique_ptr<CXmlDocumentCacheEntry> clone() const;
  virtual std::unique_ptr<CXmlDocumentCacheEntry> create() const;

  Field<std::wstring> ResourceType{L"ResourceType"};
  Field<std::wstring> ResourceURI{L"ResourceURI"};
  Field<std::wstring> Revision{L"Revision"};
  Field<CachePolicy> Volatile{L"Volatile"};
  Field<SYSTEMTIME> Updated{L"Updated"};
  Field<SYSTEMTIME> Expires{L"Expires"};
  // Served in place of a read while it is set. The cache itself stores none: a DOM belongs to one thread.
  Field<RefPtr<IXmlDocument>> Document{L"Document"};
  Field<std::wstring> ETag{L"ETag"};

private:
  static void LogAccess(const wchar_t* field, const wchar_t* access);
};

}  // namespace RkDeviceModel
