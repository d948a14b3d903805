/*
 * Builds the parts of the scanner under names made from the process identifier and links them, so
 * that a press on the panel becomes an interrupt at the port and a plug change on the channel
 * reaches both the device node and the port.
 */
#include "sim/pluggedscanner.h"

namespace Sim {

// Members are built in the order of their declaration, which matters here: nodes and port read
// description, and the channel, built last and destroyed first, calls into scanner.
CPluggedScanner::CPluggedScanner(HMODULE module, Model model)
    : description(DescriptionFor(GetCurrentProcessId())),
      tree(module, GetCurrentProcessId()),
      nodes(PlugIn(tree, description)),
      port(module, description.createFileName),
      scanner(std::move(model)),
      channel([this](const Request& request, IReply& reply) { scanner.Serve(request, reply); },
              description.scannerPath) {
  scanner.Panel().OnPress([this] { port.Interrupt(); });
  channel.OnPlugChange([this](bool plugged) {
    plugged ? nodes.device->Replug() : nodes.device->Unplug();
    port.SetPlugged(plugged);
  });
}

MultifunctionDevice CPluggedScanner::DescriptionFor(DWORD processId) {
  const std::wstring number = std::to_wstring(processId);
  return {.scannerPath = L"\\\\.\\pipe\\corvane-scanner-" + number,
          .createFileName = L"\\\\.\\pipe\\corvane-port-" + number,
          .serialNumber = L"SN" + number,
          .productFolder = L"Corvane"};
}

}  // namespace Sim
