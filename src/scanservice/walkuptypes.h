#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RkDeviceModel {

// Each value is the 1-based position of its text in the schema's enumeration, so the order is fixed.

enum class LinkType : uint32_t { None, USB, Network };
enum class Plex : uint32_t { None, Simplex, Duplex, ManualDuplex };

enum class WalkupEventType : uint32_t {
  None,
  HostSelected,
  ScanRequested,
  ScanNewPageRequested,
  ScanPagesComplete,
};

// What was chosen on the device's panel for a destination.
struct WalkupScanSettings {
  std::wstring Shortcut;
  Plex IsDuplex = Plex::None;

  bool operator==(const WalkupScanSettings&) const = default;
};

// One computer that is registered on the device as a destination.
struct WalkupScanClientInfo {
  std::wstring ResourceURI;
  std::wstring Name;
  std::wstring Hostname;
  RkDeviceModel::LinkType LinkType = RkDeviceModel::LinkType::Network;
  RkDeviceModel::WalkupScanSettings WalkupScanSettings;

  void Clear() { *this = {}; }
  bool operator==(const WalkupScanClientInfo&) const = default;
};

struct WalkupScanClientList {
  std::vector<WalkupScanClientInfo> Clients;
  uint32_t NumLocalDestinations = 0;
  uint32_t NumNetworkDestinations = 0;
  uint32_t MaxNetworkDestinations = 0;

  void Clear() { *this = {}; }
};

// All zero on a first-generation device.
struct WalkupScanCapsInfo {
  uint32_t MaxNetworkDestinations = 0;
  bool SupportsMultiItemScanFromPlaten = false;
  double UserActionTimeout = 0;

  bool operator==(const WalkupScanCapsInfo&) const = default;
};

}  // namespace RkDeviceModel
