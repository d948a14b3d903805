#pragma once

#include <map>
#include <string>

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/cache/ixmlfilecache.h"
#include "devicemodel/cache/xmldocumentcacheentry.h"
#include "devicemodel/documents/ixmldocumentfactory.h"
#include "foundation/utils/os/sync.h"
#include "foundation/utils/refptr.h"

namespace RkDeviceModel {

// Turns resource types into parsed documents. It parses the text anew for every request, because a DOM
// belongs to the thread that made it. A service shares one with its jobs; any thread may call it, and the
// reads run one at a time, HTTP request included.
class CXmlDocumentCache : public IDisposableImpl, public IXmlDocumentCache {
public:
  CXmlDocumentCache(IXmlDocumentFactory* factory, IXmlFileCache* fileCache);

  HRESULT RegisterResource(const std::wstring& type, const std::wstring& uri, CachePolicy policy,
                           const std::wstring& revision) override;
  HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) override;
  HRESULT CloseSession() override;
  HRESULT GetDocument(const std::wstring& type, const std::wstring& uri, std::wstring& entityTag,
                      IXmlDocument** document, RkUtils::IProgressSink* progress) override;
  HRESULT GetDocument(const std::wstring& type, const std::wstring& uri, IXmlDocument** document,
                      RkUtils::IProgressSink* progress) override;
  HRESULT GetDocument(const std::wstring& type, std::wstring* entityTag, IXmlDocument** document,
                      RkUtils::IProgressSink* progress) override;
  HRESULT GetDocument(const std::wstring& type, IXmlDocument** document,
                      RkUtils::IProgressSink* progress) override;
  HRESULT CreateEmptyDocument(const std::wstring& type, IXmlDocument** document) override;
  HRESULT PurgeDocument(const std::wstring& type, bool deleteFile) override;

private:
  HRESULT InternalRegisterResource(const std::wstring& type, const std::wstring& uri, CachePolicy policy,
                                   const std::wstring& revision);
  HRESULT ReadDocument(CXmlDocumentCacheEntry& entry, const std::wstring& uri, std::wstring& entityTag,
                       IXmlDocument** document, RkUtils::IProgressSink* progress);
  CXmlDocumentCacheEntry* FindEntry(const std::wstring& type);

  const RefPtr<IXmlDocumentFactory> m_pIXmlDocumentFactory;
  const RefPtr<IXmlFileCache> m_pIXmlFileCache;
  std::map<std::wstring, CXmlDocumentCacheEntry> m_entries;
  RkUtils::CCriticalSection m_lock;
};

}  // namespace RkDeviceModel
