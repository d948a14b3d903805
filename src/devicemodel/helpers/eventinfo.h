#pragma once

#include <cstdint>
#include <string>

namespace RkDeviceModel {

// In the order of the schema's unqualified categories.
enum class EventCategory : uint32_t {
  None,
  AlertTableChanged,
  ConsumableEvent,
  DeviceCapabilitiesChanged,
  JobEvent,
  PoweringDownEvent,
  PowerUpEvent,
  ScanEvent,
  CopyEvent,
  FaxEvent,
  FileSystemEvent,
  StatusEvent,
};

// One event of the device's event table, with the resource that its first payload names.
struct EventInfo {
  EventCategory Category = EventCategory::None;
  std::wstring AgingStamp;
  std::wstring ResourceURI;
  std::wstring ResourceType;

  void Clear() { *this = {}; }
};

}  // namespace RkDeviceModel
