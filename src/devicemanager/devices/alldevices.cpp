#include "devicemanager/devices/alldevices.h"

#include "devicemanager/guarded.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

CAllDevices::CAllDevices() {
  RK_TRACE(trace);
}

CAllDevices::~CAllDevices() {
  RK_TRACE(trace);
}

uint32_t CAllDevices::GetCount() const {
  RK_TRACE(trace);
  return uint32_t(m_devices.size());
}

IDevice* CAllDevices::GetDevice(uint32_t index) const {
  RK_TRACE(trace);
  return index < m_devices.size() ? m_devices[index] : nullptr;
}

HRESULT CAllDevices::GetInstalledDevices(RkUtils::IProgressSink* progress) {
  return GetInstalledDevices(kAllDeviceKinds, progress);
}

void CAllDevices::Clear() {
  m_devices.clear();
  m_usbDevices.Clear();
}

HRESULT CAllDevices::Detach(uint32_t index, IDevice** device) {
  if (index >= m_devices.size()) return DMError_InvalidArg;
  m_devices.erase(m_devices.begin() + index);
  return m_usbDevices.Detach(index, device);
}

HRESULT CAllDevices::GetInstalledDevices(uint32_t kindMask, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  Clear();
  if (!(kindMask & kAllDeviceKinds)) return trace.Return(DMError_InvalidArg);

  const HRESULT hr = Guarded(trace, [&] {
    RkUtils::CProgressSteps steps(progress, 1);
    if (kindMask & uint32_t(ConnectionType::USB)) {
      RK_RETURN_IF_FAILED(trace, m_usbDevices.GetInstalledDevices(&steps));
      for (uint32_t index = 0; index < m_usbDevices.GetCount(); ++index) {
        m_devices.push_back(m_usbDevices.GetDevice(index));
      }
    }
    return steps.StepDone() ? S_OK : Error_Cancelled;
  });
  if (hr == DMError_OutOfMemory) Clear();
  return hr;
}

}  // namespace RkDeviceManager
