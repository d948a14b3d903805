#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sim/devicetree/devicetree.h"

namespace Sim {

inline constexpr GUID kScanButtonEvent = {
    0x5d1c7a42, 0x93be, 0x4f07, {0xa6, 0x1d, 0x28, 0xc4, 0x7e, 0x0b, 0x95, 0xf3}};

struct ButtonEvent {
  std::wstring name;
  GUID guid;
};

// A composite USB device. An empty interface path or printer port leaves that interface out.
struct MultifunctionDevice {
  // The scanner function's image interface path, over which HTTP runs.
  std::wstring scannerPath = L"\\\\?\\usb#scanner";
  // The scanner function's port, on which the still-image handler waits for interrupts.
  std::wstring createFileName = L"\\\\.\\Usbscan0";
  std::wstring friendlyName = L"Corvane 4200 (USB)";
  std::wstring model = L"Corvane 4200";
  std::wstring serialNumber = L"SN01";
  std::wstring usbId = L"VID_1234&PID_5678";
  std::wstring restPath = {};
  std::wstring printerPort = {};
  // An empty one leaves the DeviceData key out.
  std::wstring productFolder = {};
  std::vector<ButtonEvent> events = {{L"ScanButton", kScanButtonEvent}};
};

// The nodes of such a device; null for an interface that was left out.
struct MultifunctionNodes {
  CDeviceNode* device = nullptr;
  // Its DriverIndex is the STI index, and its DriverKey the key for still-image initialisation.
  CDeviceNode* scanner = nullptr;
  CDeviceNode* rest = nullptr;
  CDeviceNode* printing = nullptr;
  // The print queue's node, below the printing interface.
  CDeviceNode* printer = nullptr;
};

//   Sim::CDeviceTree tree;
//   auto nodes = Sim::PlugIn(tree, {.scannerPath = pipeName});
MultifunctionNodes PlugIn(CDeviceTree& tree, const MultifunctionDevice& device = {});

CDeviceNode& PlugInHub(CDeviceTree& tree);

// Somebody else's device, without a function that the driver knows.
CDeviceNode& PlugInKeyboard(CDeviceTree& tree);

}  // namespace Sim
