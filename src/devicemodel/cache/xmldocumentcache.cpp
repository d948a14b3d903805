/*
 * Hands out device documents by resource type: looks the type up in a map, gets its text from the
 * file cache and has the factory parse it. The four GetDocument overloads funnel into the one that
 * takes a URI and an entity tag, which calls ReadDocument for the actual read. A type must be
 * registered before it can be read or purged. One lock covers the map and its entries and is held
 * through the read, so a slow download holds up other readers and registrations too.
 */
#include "devicemodel/cache/xmldocumentcache.h"

#include <utility>

#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

CXmlDocumentCache::CXmlDocumentCache(IXmlDocumentFactory* factory, IXmlFileCache* fileCache)
    : m_pIXmlDocumentFactory(factory), m_pIXmlFileCache(fileCache) {
  RK_TRACE(trace);
  // The discovery tree is registered here, so a later RegisterResource for it changes nothing. A
  // constructor has no result to return, so a failure is just logged and shows up later as
  // E_SM_RESOURCENOTREGISTERED.
  const std::wstring type = ResourceType::kDiscoveryTree;
  if (FAILED(InternalRegisterResource(type, ResourceTypeMap::UriOf(type), ResourceTypeMap::PolicyOf(type),
                                      {}))) {
    trace.Error(L"Unable to register DiscoveryTree resource");
  }
}

HRESULT CXmlDocumentCache::RegisterResource(const std::wstring& type, const std::wstring& uri,
                                            CachePolicy policy, const std::wstring& revision) {
  RK_TRACE(trace);
  return trace.Return(InternalRegisterResource(type, uri, policy, revision));
}

HRESULT CXmlDocumentCache::InternalRegisterResource(const std::wstring& type, const std::wstring& uri,
                                                    CachePolicy policy, const std::wstring& revision) {
  RK_TRACE(trace);
  const RkUtils::CAutoCriticalSection lock(m_lock);
  // A repeated registration reports success and keeps the old URI, policy and revision, even when
  // the new ones differ. The caller is not told.
  if (FindEntry(type)) return trace.Return(S_OK);

  try {
    // The entry is filled before it goes into the map, so an exception on the way leaves no
    // half-filled entry for FindEntry to return.
    CXmlDocumentCacheEntry entry;
    entry.ResourceType(type);
    entry.ResourceURI(uri);
    entry.Revision(revision);
    entry.Volatile(policy);
    m_entries.emplace(type, std::move(entry));
    return trace.Return(S_OK);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CXmlDocumentCache::OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) {
  RK_TRACE(trace);
  // No lock is needed: the pointer is const and set in the constructor. A session can therefore be
  // opened or closed while another thread is reading.
  if (!m_pIXmlFileCache) return trace.Return(E_UNEXPECTED);
  return trace.Return(m_pIXmlFileCache->OpenSession(progress, openTimeoutMs));
}

HRESULT CXmlDocumentCache::CloseSession() {
  RK_TRACE(trace);
  if (!m_pIXmlFileCache) return trace.Return(E_UNEXPECTED);
  return trace.Return(m_pIXmlFileCache->CloseSession());
}

HRESULT CXmlDocumentCache::GetDocument(const std::wstring& type, const std::wstring& uri,
                                       std::wstring& entityTag, IXmlDocument** document,
                                       RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_POINTER);
  *document = nullptr;
  if (!m_pIXmlFileCache || !m_pIXmlDocumentFactory) return trace.Return(E_UNEXPECTED);

  RkUtils::CProgressSteps step(progress, 1);
  const RkUtils::CAutoCriticalSection lock(m_lock);
  CXmlDocumentCacheEntry* entry = FindEntry(type);
  if (!entry) return trace.Return(E_SM_RESOURCENOTREGISTERED);

  try {
    // A document set on the entry is served without touching the file cache, along with the
    // entry's tag, unless the policy is Volatile. The caller gets its own reference through
    // QueryInterface.
    if (entry->Volatile() != CachePolicy::Volatile && entry->Document()) {
      entityTag = entry->ETag();
      return trace.Return(entry->Document()->QueryInterface(document));
    }
    return trace.Return(ReadDocument(*entry, uri, entityTag, document, &step));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

// The caller gets the new tag only with its document. With the tag of a text that did not parse, it would
// hear "not modified" from then on and never learn what the text said.
HRESULT CXmlDocumentCache::ReadDocument(CXmlDocumentCacheEntry& entry, const std::wstring& uri,
                                        std::wstring& entityTag, IXmlDocument** document,
                                        RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  // The request works on a copy of the tag, so the caller's tag survives a failed read, an empty
  // text or a parse error.
  std::wstring newTag = entityTag;
  std::string text;
  CacheItemInfo info;
  // Static alone lets the file cache use the disk. Every other policy goes to the device each
  // time.
  const bool isVolatile = entry.Volatile() != CachePolicy::Static;
  const HRESULT hr = m_pIXmlFileCache->GetStringForUri(uri, isVolatile, newTag, text, info, progress);
  if (FAILED(hr) || text.empty()) return trace.Return(hr);

  RefPtr<IXmlDocument> parsed;
  const HRESULT hrParse =
      m_pIXmlDocumentFactory->DeserializeFromText(entry.ResourceType(), text, parsed.put());
  if (FAILED(hrParse)) {
    // The file cache has kept the text, and would serve it for as long as the session lasts.
    const bool isBadText = hrParse == E_VKS_PARSE_FAILED || hrParse == E_VKS_UNEXPECTED_ROOT;
    // Just these two errors blame the text itself. After another failure, such as a lack of
    // memory, the file stays and can be parsed next time. The purge result is ignored, because the
    // caller needs the parse error.
    if (isBadText && !isVolatile) m_pIXmlFileCache->PurgeFile(uri);
    return trace.Return(hrParse);
  }
  // The setters copy and may throw, so they come before the caller's variables change. The move
  // and the detach after them do not throw: the caller gets both tag and document, or neither.
  entry.ETag(newTag);
  entry.Expires(info.Expires);
  entry.Updated(info.Updated);
  entityTag = std::move(newTag);
  *document = parsed.detach();
  return trace.Return(S_OK);
}

HRESULT CXmlDocumentCache::GetDocument(const std::wstring& type, const std::wstring& uri,
                                       IXmlDocument** document, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  // An empty tag makes the request unconditional, so the caller gets the text even if it is
  // unchanged.
  std::wstring entityTag;
  return trace.Return(GetDocument(type, uri, entityTag, document, progress));
}

HRESULT CXmlDocumentCache::GetDocument(const std::wstring& type, std::wstring* entityTag,
                                       IXmlDocument** document, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (!entityTag || !document) return trace.Return(E_POINTER);
  *document = nullptr;

  // The overload called below takes the lock a second time on this thread, so the lock must be
  // recursive. Holding it here keeps the entry and the URI reference passed on from changing in
  // between.
  const RkUtils::CAutoCriticalSection lock(m_lock);
  const CXmlDocumentCacheEntry* entry = FindEntry(type);
  if (!entry) {
    return trace.Fail(E_SM_RESOURCENOTREGISTERED,
                      L"CXmlDocumentCache::GetDocument: resource type %s not registered", type);
  }
  return trace.Return(GetDocument(type, entry->ResourceURI(), *entityTag, document, progress));
}

HRESULT CXmlDocumentCache::GetDocument(const std::wstring& type, IXmlDocument** document,
                                       RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  std::wstring entityTag;
  return trace.Return(GetDocument(type, &entityTag, document, progress));
}

HRESULT CXmlDocumentCache::CreateEmptyDocument(const std::wstring& type, IXmlDocument** document) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_POINTER);
  *document = nullptr;
  // The type need not be registered, and no lock is taken, because the map is not used.
  if (!m_pIXmlDocumentFactory) return trace.Return(E_UNEXPECTED);
  return trace.Return(m_pIXmlDocumentFactory->CreateEmptyDocument(type, document));
}

HRESULT CXmlDocumentCache::PurgeDocument(const std::wstring& type, bool deleteFile) {
  RK_TRACE(trace);
  if (type.empty()) return trace.Return(E_INVALIDARG);

  const RkUtils::CAutoCriticalSection lock(m_lock);
  CXmlDocumentCacheEntry* entry = FindEntry(type);
  if (!entry) return trace.Return(E_SM_RESOURCENOTREGISTERED);
  entry->Document(nullptr);
  if (!deleteFile || !m_pIXmlFileCache) return trace.Return(S_OK);

  const std::wstring& uri = entry->ResourceURI();
  // This deletes the file of the registered URI; a text read under another URI keeps its file.
  // Failure to delete is logged, and the call still succeeds.
  if (SUCCEEDED(m_pIXmlFileCache->PurgeFile(uri))) {
    trace.Info(L"CXmlDocumentCache::PurgeDocument Success.- Document Purged: %s", uri);
  } else {
    trace.Error(L"CXmlDocumentCache::PurgeDocument Failed.- Document Not Purged: %s", uri);
  }
  return trace.Return(S_OK);
}

// The caller must hold m_lock while it uses the result. Later registrations do not move the entry,
// since std::map nodes stay in place.
CXmlDocumentCacheEntry* CXmlDocumentCache::FindEntry(const std::wstring& type) {
  const auto found = m_entries.find(type);
  return found == m_entries.end() ? nullptr : &found->second;
}

}  // namespace RkDeviceModel
