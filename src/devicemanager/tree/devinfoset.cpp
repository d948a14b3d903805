#include "devicemanager/tree/devinfoset.h"

namespace RkDeviceManager {

CDevInfoSet::~CDevInfoSet() {
  if (!*this || g_setupApi.SetupDiDestroyDeviceInfoList(m_set)) return;
  m_trace.Error(std::move(m_failureLine), GetLastError());
}

std::optional<DEVINST> CDevInfoSet::NodeAt(DWORD index) const noexcept {
  auto device = Sized<SP_DEVINFO_DATA>();
  if (!g_setupApi.SetupDiEnumDeviceInfo(m_set, index, &device)) return std::nullopt;
  return device.DevInst;
}

}  // namespace RkDeviceManager
