#include "devicemanager/devices/deviceservice.h"

#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

CDeviceFunction::CDeviceFunction(DeviceFunctionType type) : m_type(type) {
  RK_TRACE(trace);
}

CDeviceFunction::~CDeviceFunction() {
  RK_TRACE(trace);
}

DeviceFunctionType CDeviceFunction::GetFunctionType() const {
  RK_TRACE(trace);
  return m_type;
}

const std::wstring& CDeviceFunction::GetFriendlyName() const {
  RK_TRACE(trace);
  return m_friendlyName;
}

const std::wstring& CDeviceFunction::GetDriverName() const {
  RK_TRACE(trace);
  return m_driverName;
}

const std::wstring& CDeviceFunction::GetAddress() const {
  RK_TRACE(trace);
  return m_address;
}

void CDeviceFunction::Init(const wchar_t* friendlyName, const wchar_t* driverName, const wchar_t* address) {
  RK_TRACE(trace);
  Clear();
  if (friendlyName) m_friendlyName = friendlyName;
  if (driverName) m_driverName = driverName;
  if (address) m_address = address;
}

void CDeviceFunction::Clear() {
  m_friendlyName.clear();
  m_driverName.clear();
  m_address.clear();
}

}  // namespace RkDeviceManager
