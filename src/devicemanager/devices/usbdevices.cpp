#include "devicemanager/devices/usbdevices.h"

#include "devicemanager/guarded.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

CUSBDevices::CUSBDevices() {
  RK_TRACE(trace);
}

CUSBDevices::~CUSBDevices() {
  RK_TRACE(trace);
}

HRESULT CUSBDevices::GetInstalledDevices(RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  return Guarded(trace, [&] {
    RkUtils::CProgressSteps steps(progress, 2);
    Clear();
    if (!steps.ReportStatus(ProgressStatus::kEnumeratingUsb)) return Error_Cancelled;

    DevNodeList nodes;
    RK_RETURN_IF_FAILED(trace, CDevNodeManager().GetDevices(nullptr, L"USB", &nodes, &steps));
    if (!steps.StepDone()) return Error_Cancelled;

    if (!nodes.empty()) RK_RETURN_IF_FAILED(trace, AddDevicesAmong(nodes, &steps));
    return steps.StepDone() ? S_OK : Error_Cancelled;
  });
}

HRESULT CUSBDevices::AddDevicesAmong(const DevNodeList& nodes, RkUtils::IProgressSink* progress) {
  RkUtils::CProgressSteps steps(progress, nodes.size());
  for (const CDevNode& node : nodes) {
    auto device = std::make_unique<CUSBDevice>();
    const HRESULT hr = device->Init(node, &steps);
    if (hr == DMError_OutOfMemory || hr == Error_Cancelled) return hr;
    // Any other failure only says that the node is not one of our devices.
    if (hr == S_OK) m_devices.push_back(std::move(device));
    if (!steps.StepDone()) return Error_Cancelled;
  }
  return S_OK;
}

}  // namespace RkDeviceManager
