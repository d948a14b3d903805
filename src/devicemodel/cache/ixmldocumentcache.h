#pragma once

#include <cstdint>
#include <string>

#include "devicemodel/documents/ixmldocument.h"
#include "devicemodel/resources/resourcetypes.h"
#include "foundation/utils/progress.h"

namespace RkDeviceModel {

// A service's one way of reading device documents. Documents come out with one reference, and are null
// after a failure. The progress reporter may be null.
class IXmlDocumentCache : public virtual IDisposable {
public:
  // The first registration of a type wins.
  virtual HRESULT RegisterResource(const std::wstring& type, const std::wstring& uri, CachePolicy policy,
                                   const std::wstring& revision) = 0;
  virtual HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) = 0;
  virtual HRESULT CloseSession() = 0;

  // Reads the document at the URI, unless the entity tag is still current. The tag changes only when a
  // document comes out. An empty text succeeds with a null document.
  virtual HRESULT GetDocument(const std::wstring& type, const std::wstring& uri, std::wstring& entityTag,
                              IXmlDocument** document, RkUtils::IProgressSink* progress) = 0;

  // The same without an entity tag.
  virtual HRESULT GetDocument(const std::wstring& type, const std::wstring& uri, IXmlDocument** document,
                              RkUtils::IProgressSink* progress) = 0;

  // The same at the registered URI. The tag is a pointer so that it cannot be mistaken for a URI.
  virtual HRESULT GetDocument(const std::wstring& type, std::wstring* entityTag, IXmlDocument** document,
                              RkUtils::IProgressSink* progress) = 0;

  // The same at the registered URI and without an entity tag.
  virtual HRESULT GetDocument(const std::wstring& type, IXmlDocument** document,
                              RkUtils::IProgressSink* progress) = 0;

  virtual HRESULT CreateEmptyDocument(const std::wstring& type, IXmlDocument** document) = 0;
  virtual HRESULT PurgeDocument(const std::wstring& type, bool deleteFile) = 0;

  // Registers a type with the URI and the policy that the resource-type table has for it.
  HRESULT RegisterKnownResource(const std::wstring& type) {
    return RegisterResource(type, ResourceTypeMap::UriOf(type), ResourceTypeMap::PolicyOf(type), {});
  }
};

}  // namespace RkDeviceModel
