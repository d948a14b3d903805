#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace RkDeviceModel {

enum class CachePolicy : uint32_t {
  Volatile = 0,  // Fetched from the device every time.
  Static = 2,    // May be kept on disk and served from there.
};

// The resource types that the driver reads or writes itself. The rest matter only to discovery.
namespace ResourceType {
inline constexpr wchar_t kDiscoveryTree[] = L"vesk:wzVeskDiscoveryTree";
inline constexpr wchar_t kEventTable[] = L"vesk:wzVeskEventTable";
inline constexpr wchar_t kScanJobIfc[] = L"vesk:wzVeskScanJobIfc";
inline constexpr wchar_t kScanCaps[] = L"scan:ScanCaps";
inline constexpr wchar_t kScanSettings[] = L"scan:ScanSettings";
inline constexpr wchar_t kBufferInfo[] = L"scan:BufferInfo";
inline constexpr wchar_t kScanStatus[] = L"scan:ScanStatus";
inline constexpr wchar_t kWalkupScanDestinations[] = L"wus:WalkupScanDestinations";
inline constexpr wchar_t kWalkupScanDestination[] = L"wus:WalkupScanDestination";
inline constexpr wchar_t kWalkupScanToCompCaps[] = L"wus:WalkupScanToCompCaps";
inline constexpr wchar_t kWalkupScanToCompDestinations[] = L"wus:WalkupScanToCompDestinations";
inline constexpr wchar_t kWalkupScanToCompDestination[] = L"wus:WalkupScanToCompDestination";
inline constexpr wchar_t kWalkupScanToCompEvent[] = L"wus:WalkupScanToCompEvent";
inline constexpr wchar_t kJob[] = L"job:Job";
}  // namespace ResourceType

// Where one type of resource lives on a device and whether it may be cached. Descriptors belong to the
// process and are constant-initialised, so any thread may use them, even from a static initialiser.
class CResourceDescriptor {
public:
  constexpr CResourceDescriptor(const wchar_t* type, const wchar_t* defaultUri, CachePolicy policy)
      : m_type(type), m_defaultUri(defaultUri), m_policy(policy) {}

  const wchar_t* Type() const { return m_type; }
  CachePolicy Policy() const { return m_policy; }

  // The URI that a device announced last, else the default. It is a copy because another thread may
  // replace it at any moment.
  std::wstring Uri() const;

  // Records the URI for every later service of the process. An unknown type is ignored.
  static HRESULT SetResourceUri(std::wstring_view type, std::wstring_view uri);

private:
  const wchar_t* m_type;
  const wchar_t* m_defaultUri;
  CachePolicy m_policy;
  mutable std::unique_ptr<std::wstring> m_announcedUri;
};

// The table of all resource types that the driver knows.
class ResourceTypeMap {
public:
  static std::span<const CResourceDescriptor> All();

  // Null for an unknown type.
  static const CResourceDescriptor* Find(std::wstring_view type);

  // The type's current URI; empty for an unknown type.
  static std::wstring UriOf(std::wstring_view type);

  // An unknown type is volatile.
  static CachePolicy PolicyOf(std::wstring_view type);
};

}  // namespace RkDeviceModel
