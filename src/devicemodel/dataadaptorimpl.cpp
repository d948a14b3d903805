#include "devicemodel/dataadaptorimpl.h"

#include <optional>
#include <string>

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "xmlbinding/rkveskxml.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

// A resource as the discovery tree lists it.
struct Announcement {
  std::wstring type;
  std::wstring uri;
  std::wstring revision;
};

// Trees and interfaces are listed alike, but for the element that holds the URI. Nothing, when the entry
// is incomplete.
template <typename TEntry, typename TUri>
std::optional<Announcement> ReadAnnouncement(const TEntry& entry, const TUri& uri) {
  RK_TRACE(trace);
  if (!entry.ResourceType.exists()) {
    trace.Error(L"Enumerated %s element that has no ResourceType element.", TEntry::TypeInfo().localName);
    return std::nullopt;
  }

  const std::wstring type = entry.ResourceType.first().value();
  if (!uri.exists()) {
    trace.Error(L"Missing %s element for %s", uri.Info().localName, type);
    return std::nullopt;
  }
  if (!entry.Revision.exists()) {
    trace.Error(L"Missing Revision element for %s", type);
    return std::nullopt;
  }
  return Announcement{type, uri.first().value(), entry.Revision.first().value()};
}

HRESULT Register(IXmlDocumentCache& cache, const Announcement& resource, CachePolicy policy) {
  const HRESULT hr = cache.RegisterResource(resource.type, resource.uri, policy, resource.revision);
  CResourceDescriptor::SetResourceUri(resource.type, resource.uri);
  return hr;
}

HRESULT RegisterAll(IXmlDocumentCache& cache, const RkVeskXml::vesk::CDiscoveryTree& tree) {
  HRESULT hr = S_OK;
  for (const auto& entry : tree.SupportedTree.all()) {
    const auto resource = ReadAnnouncement(entry, entry.ResourceURI);
    if (resource) hr = Register(cache, *resource, ResourceTypeMap::PolicyOf(resource->type));
  }
  for (const auto& entry : tree.SupportedIfc.all()) {
    const auto manifest = ReadAnnouncement(entry, entry.ManifestURI);
    if (manifest) hr = Register(cache, *manifest, CachePolicy::Static);
  }
  return hr;
}

}  // namespace

CDataAdaptorImpl::CDataAdaptorImpl(IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client)
    : m_pIXmlDocumentCache(cache), m_pIHTTPClient(client) {}

HRESULT CDataAdaptorImpl::Initialize(RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (!m_pIXmlDocumentCache) return trace.Return(E_UNEXPECTED);

  try {
    RefPtr<IXmlDocument> document;
    const HRESULT hr =
        m_pIXmlDocumentCache->GetDocument(ResourceType::kDiscoveryTree, document.put(), progress);
    if (FAILED(hr)) return trace.Fail(hr, L"Unable to retrieve DiscoveryTree resource");
    if (!document) return trace.Fail(E_VKS_NULL_DOCUMENT, L"Unexpected NULL document interface");

    const auto xml = IXmlDocument::GetDocument<RkVeskXml::CRkVeskXml>(document.get());
    if (!xml.DiscoveryTree.exists()) {
      return trace.Fail(E_VKS_NO_DISCOVERY_TREE, L"Document did not have DiscoveryTree root element");
    }
    return trace.Return(RegisterAll(*m_pIXmlDocumentCache, xml.DiscoveryTree.first()));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CDataAdaptorImpl::OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) {
  RK_TRACE(trace);
  if (!m_pIXmlDocumentCache) return trace.Return(E_UNEXPECTED);
  return trace.Return(m_pIXmlDocumentCache->OpenSession(progress, openTimeoutMs));
}

HRESULT CDataAdaptorImpl::CloseSession() {
  RK_TRACE(trace);
  if (!m_pIXmlDocumentCache) return trace.Return(E_UNEXPECTED);
  return trace.Return(m_pIXmlDocumentCache->CloseSession());
}

}  // namespace RkDeviceModel
