/*
 * Copies cache entries, creates blank ones, and logs each read or write of an entry's field at a
 * detail level.
 */
#include "devicemodel/cache/xmldocumentcacheentry.h"

#include "foundation/logging/logmanager.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

constexpr uint32_t kAccessDetail = 4;

}  // namespace

std::unique_ptr<CXmlDocumentCacheEntry> CXmlDocumentCacheEntry::clone() const {
  return std::make_unique<CXmlDocumentCacheEntry>(*this);
}

std::unique_ptr<CXmlDocumentCacheEntry> CXmlDocumentCacheEntry::create() const {
  return std::make_unique<CXmlDocumentCacheEntry>();
}

// The log keeps the field's name and the kind of access, but not the value.
void CXmlDocumentCacheEntry::LogAccess(const wchar_t* field, const wchar_t* access) {
  RkLogging::ManagerOf(kLogComponent)
      .Log(nullptr, RkLogging::LogFlag::Detail(kAccessDetail), L"CXmlDocumentCacheEntry::%s(%s)", field,
           access);
}

}  // namespace RkDeviceModel
