#include "devicemodel/cache/xmldocumentcacheentry.h"

#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

std::unique_ptr<CXmlDocumentCacheEntry> CXmlDocumentCacheEntry::clone() const {
  return std::make_unique<CXmlDocumentCacheEntry>(*this);
}

std::unique_ptr<CXmlDocumentCacheEntry> CXmlDocumentCacheEntry::create() const {
  return std::make_unique<CXmlDocumentCacheEntry>();
}

void CXmlDocumentCacheEntry::LogAccess(const wchar_t* field, const wchar_t* access) {
  RK_TRACE(trace);
  trace.Log(RkLogging::LogFlag::kDebug, L"CXmlDocumentCacheEntry::%s(%s)", field, access);
}

}  // namespace RkDeviceModel
