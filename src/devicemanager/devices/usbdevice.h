#pragma once

#include "devicemanager/devices/device.h"
#include "devicemanager/tree/devnodemanager.h"

namespace RkDeviceManager {

// A node USB\VID_vvvv&PID_pppp\serial together with every node below it. A list or a manager owns it, and one
// thread at a time may use it.
class CUSBDevice final : public CDeviceT<IUSBDevice> {
public:
  CUSBDevice();
  ~CUSBDevice() override;

  // `id` is a serial number or a printer port.
  HRESULT Init(const wchar_t* id, RkUtils::IProgressSink* progress) override;
  // DMError_InvalidArg for a node that is no device, DMError_DeviceRejected for another product's.
  HRESULT Init(CDevNode node, RkUtils::IProgressSink* progress);

  bool IsInstalled() const override { return m_node.IsPresent(); }
  bool IsOnline() const override;
  ConnectionType GetConnectionType() const override;
  HRESULT Refresh(RkUtils::IProgressSink* progress) override;
  HRESULT Install() override;
  HRESULT Uninstall(RkUtils::IProgressSink* progress) override;
  const std::wstring& GetDevNodeInstanceID() const override;
  const std::vector<std::wstring>& GetBadDevNodeInstanceIDList() const override;

private:
  HRESULT ReadNodes(const DevNodeList& nodes, RkUtils::IProgressSink* progress);
  void NoteProblems(CDevNode node);
  void ScanDevNode(CDevNode node);
  void AddFunction(DeviceFunctionType type, const std::wstring& friendlyName, CDevNode node);
  void ChooseDisplayName();

  CDevNode m_node;
  std::wstring m_instanceId;
  std::vector<std::wstring> m_badInstanceIds;
};

}  // namespace RkDeviceManager
