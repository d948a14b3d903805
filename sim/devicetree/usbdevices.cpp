#include "sim/devicetree/usbdevices.h"

#include <devguid.h>

#include "sim/devicetree/guidtext.h"

namespace Sim {
namespace {

CDeviceNode& AddScanner(CDeviceTree& tree, CDeviceNode& parent, const MultifunctionDevice& device) {
  CDeviceNode& node = tree.AddNode({.instanceId = L"USB\\" + device.usbId + L"&MI_00",
                                    .setupClass = GUID_DEVCLASS_IMAGE,
                                    .driverDescription = device.model,
                                    .compatibleIds = {L"USB\\Class_ff"},
                                    .parent = &parent});
  node.SetImageInterfacePath(device.scannerPath);

  const CRegistryKey& key = node.DriverKey();
  key.Set(L"FriendlyName", device.friendlyName);
  key.Set(L"CreateFileName", device.createFileName);
  if (!device.productFolder.empty()) key.SubKey(L"DeviceData").Set(L"ProductFolder", device.productFolder);
  for (const ButtonEvent& event : device.events) {
    key.SubKey(L"Events\\" + event.name).Set(L"GUID", GuidText(event.guid));
  }
  return node;
}

CDeviceNode& AddPrinting(CDeviceTree& tree, CDeviceNode& parent, const MultifunctionDevice& device) {
  return tree.AddNode({.instanceId = L"USB\\" + device.usbId + L"&MI_01",
                       .setupClass = GUID_DEVCLASS_USB,
                       .driverDescription = L"USB Printing Support",
                       .compatibleIds = {L"USB\\Class_07"},
                       .parent = &parent});
}

CDeviceNode& AddPrinter(CDeviceTree& tree, CDeviceNode& parent, const MultifunctionDevice& device) {
  CDeviceNode& node = tree.AddNode({.instanceId = L"USBPRINT\\CorvanePrinter",
                                    .setupClass = GUID_DEVCLASS_PRINTER,
                                    .driverDescription = device.model + L" printer",
                                    .parent = &parent});
  node.DeviceParameters().Set(L"PortName", device.printerPort);
  return node;
}

CDeviceNode& AddRest(CDeviceTree& tree, CDeviceNode& parent, const MultifunctionDevice& device) {
  CDeviceNode& node = tree.AddNode({.instanceId = L"USB\\" + device.usbId + L"&MI_02",
                                    .setupClass = GUID_DEVCLASS_USB,
                                    .driverDescription = device.model + L" (REST)",
                                    .compatibleIds = {L"USB\\Class_ff"},
                                    .parent = &parent});
  node.SetImageInterfacePath(device.restPath);
  node.DeviceParameters().Set(L"REST", RegistryValue::Number(1));
  node.DriverKey().Set(L"CreateFileName", device.restPath);
  return node;
}

}  // namespace

MultifunctionNodes PlugIn(CDeviceTree& tree, const MultifunctionDevice& device) {
  MultifunctionNodes nodes;
  nodes.device = &tree.AddNode({.instanceId = L"USB\\" + device.usbId + L"\\" + device.serialNumber,
                                .setupClass = GUID_DEVCLASS_USB,
                                .driverDescription = L"USB Composite Device",
                                .compatibleIds = {L"USB\\DevClass_00", L"USB\\COMPOSITE"}});
  const GUID container = {nodes.device->Handle(), 0, 0, {}};
  nodes.device->HardwareKey().Set(L"ContainerID", GuidText(container));

  if (!device.scannerPath.empty()) nodes.scanner = &AddScanner(tree, *nodes.device, device);
  if (!device.printerPort.empty()) {
    nodes.printing = &AddPrinting(tree, *nodes.device, device);
    nodes.printer = &AddPrinter(tree, *nodes.printing, device);
  }
  if (!device.restPath.empty()) nodes.rest = &AddRest(tree, *nodes.device, device);
  return nodes;
}

CDeviceNode& PlugInHub(CDeviceTree& tree) {
  return tree.AddNode({.instanceId = L"USB\\VID_0F00&PID_0009\\HUB01",
                       .setupClass = GUID_DEVCLASS_USB,
                       .driverDescription = L"Generic USB Hub",
                       .compatibleIds = {L"USB\\Class_09&SubClass_00", L"USB\\Class_09"}});
}

CDeviceNode& PlugInKeyboard(CDeviceTree& tree) {
  return tree.AddNode({.instanceId = L"USB\\VID_0F00&PID_0003\\KEYS01",
                       .setupClass = GUID_DEVCLASS_HIDCLASS,
                       .driverDescription = L"USB Input Device",
                       .compatibleIds = {L"USB\\Class_03"}});
}

}  // namespace Sim
