#include "devicemodel/resources/resourcetypes.h"

#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/sync.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

// Every scan job announces the URIs anew while the still-image thread reads them.
constinit RkUtils::CSlimLock g_uriLock;

}  // namespace

std::wstring CResourceDescriptor::Uri() const {
  const RkUtils::CAutoSlimLock lock(g_uriLock);
  return m_announcedUri ? *m_announcedUri : m_defaultUri;
}

HRESULT CResourceDescriptor::SetResourceUri(std::wstring_view type, std::wstring_view uri) {
  RK_TRACE(trace);
  const CResourceDescriptor* descriptor = ResourceTypeMap::Find(type);
  if (!descriptor) return trace.Return(S_OK);

  try {
    auto copy = std::make_unique<std::wstring>(uri);
    const RkUtils::CAutoSlimLock lock(g_uriLock);
    descriptor->m_announcedUri.swap(copy);
    return trace.Return(S_OK);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

const CResourceDescriptor* ResourceTypeMap::Find(std::wstring_view type) {
  const auto descriptors = All();
  const auto found = std::ranges::find_if(descriptors, [&](const auto& row) { return row.Type() == type; });
  return found == descriptors.end() ? nullptr : &*found;
}

std::wstring ResourceTypeMap::UriOf(std::wstring_view type) {
  const CResourceDescriptor* descriptor = Find(type);
  return descriptor ? descriptor->Uri() : std::wstring();
}

CachePolicy ResourceTypeMap::PolicyOf(std::wstring_view type) {
  const CResourceDescriptor* descriptor = Find(type);
  return descriptor ? descriptor->Policy() : CachePolicy::Volatile;
}

}  // namespace RkDeviceModel
