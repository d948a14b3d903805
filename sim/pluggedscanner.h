#pragma once

#include <windows.h>

#include <string>

#include "sim/channel/channel.h"
#include "sim/devicetree/usbdevices.h"
#include "sim/scanner/classdriver.h"
#include "sim/scanner/scanner.h"

namespace Sim {

// A whole scanner, plugged in where one module (null: the executable) will find it:
//
//   Sim::CPluggedScanner device(module);
//   device.scanner.LoadFeeder(Sim::Stack(2));
//   ... open a session on device.Index() ...
//
// Unplugging the channel takes the device tree and the port with it. There is one at a time in a process,
// under names that no other process has. It must outlive the module's use of it; any thread may call its
// members.
class CPluggedScanner {
public:
  explicit CPluggedScanner(HMODULE module = nullptr, Model model = {});

  // The scanner of a process. Another process shares it by plugging this into a device tree whose first
  // driver index is the same process identifier.
  static MultifunctionDevice DescriptionFor(DWORD processId);

  // The STI index, which names the device to a session.
  const std::wstring& Index() const { return nodes.scanner->DriverIndex(); }
  // The key for still-image initialisation.
  HKEY Key() const { return nodes.scanner->DriverKey().Get(); }

  const MultifunctionDevice description;
  CDeviceTree tree;
  const MultifunctionNodes nodes;
  CClassDriver port;
  CScanner scanner;
  CChannel channel;
};

}  // namespace Sim
