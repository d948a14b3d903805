#include "devicemanager/devices/usbdevice.h"

#include <devguid.h>

#include "devicemanager/guarded.h"
#include "devicemanager/textsearch.h"
#include "foundation/utils/stringutils.h"
#include "foundation/utils/sxsconfig.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

using RkUtils::CProgressSteps;
using RkUtils::CStringUtils;
using RkUtils::IProgressSink;

namespace {

// True for USB\VID_vvvv&PID_pppp, and false for one interface of a composite device, which adds &MI_nn.
bool NamesWholeDevice(std::wstring_view deviceId) {
  constexpr std::wstring_view kVendor = L"USB\\VID_";
  constexpr std::wstring_view kProduct = L"&PID_";
  if (!StartsWithNoCase(deviceId, kVendor)) return false;
  const size_t product = FindNoCase(deviceId, kProduct, kVendor.size());
  return product != deviceId.npos &&
         FindNoCase(deviceId, L"&MI_", product + kProduct.size()) == deviceId.npos;
}

bool IsOurProduct(std::wstring_view deviceId) {
  const std::wstring usbId = RkUtils::CSxSConfig::GetUsbId();
  return usbId.empty() || FindNoCase(deviceId, usbId) != deviceId.npos;
}

bool IsHub(CDevNode node) {
  return node.HasId(CM_DRP_COMPATIBLEIDS, L"USB\\Class_09") ||
         node.HasId(CM_DRP_COMPATIBLEIDS, L"USB\\HubClass");
}

bool IsPrinterPort(std::wstring_view id) {
  return id.size() == 6 && id.starts_with(L"USB");
}

// Replaces a printer port by the serial number of its device. A printer hangs below the printing interface,
// which hangs below the device. On a computer without USB printers the name can only be a serial number.
HRESULT ResolvePrinterPort(CDevNodeManager& manager, std::wstring& id) {
  DevNodeList printers;
  const HRESULT hr = manager.GetDevices(nullptr, L"USBPRINT", &printers, nullptr);
  if (FAILED(hr) || printers.empty()) return hr;

  for (const CDevNode& printer : printers) {
    std::wstring port;
    CDevNode printing;
    CDevNode device;
    if (printer.GetPortName(port) && CStringUtils::EqualsNoCase(port, id) &&
        printer.GetParent(printing, nullptr) && printing.GetParent(device, nullptr) &&
        device.GetInstanceSuffix(id)) {
      return S_OK;
    }
  }
  return DMError_DeviceNotFound;
}

HRESULT FindBySerialNumber(const DevNodeList& nodes, const std::wstring& serialNumber, CDevNode& found,
                           IProgressSink* progress) {
  CProgressSteps steps(progress, nodes.size());
  for (const CDevNode& node : nodes) {
    if (!steps.StepDone()) return Error_Cancelled;
    std::wstring suffix;
    if (node.GetInstanceSuffix(suffix) && CStringUtils::EqualsNoCase(suffix, serialNumber)) {
      found = node;
      return S_OK;
    }
  }
  return DMError_DeviceNotFound;
}

bool IsConfigured(CDevNode node) {
  ULONG type = REG_NONE;
  DWORD flags = 0;
  ULONG bytes = sizeof(flags);
  return g_setupApi.CM_Get_DevNode_Registry_PropertyW(node.Handle(), CM_DRP_CONFIGFLAGS, &type, &flags,
                                                      &bytes, 0) == CR_SUCCESS &&
         type == REG_DWORD && flags == 0;
}

std::wstring DriverText(CDevNode node, const wchar_t* name) {
  std::wstring text;
  node.GetDriverValue(name, text);
  return text;
}

}  // namespace

CUSBDevice::CUSBDevice() {
  RK_TRACE(trace);
}

CUSBDevice::~CUSBDevice() {
  RK_TRACE(trace);
  Reset();
}

HRESULT CUSBDevice::Init(const wchar_t* id, IProgressSink* progress) {
  RK_TRACE(trace);
  if (!id || !*id) return trace.Return(DMError_InvalidArg);

  return Guarded(trace, [&] {
    CProgressSteps steps(progress, 3);
    CDevNodeManager manager;
    std::wstring serialNumber = id;
    if (IsPrinterPort(id)) RK_RETURN_IF_FAILED(trace, ResolvePrinterPort(manager, serialNumber));

    DevNodeList nodes;
    RK_RETURN_IF_FAILED(trace, manager.GetDevices(nullptr, L"USB", &nodes, &steps));
    if (!steps.StepDone()) return Error_Cancelled;

    CDevNode node;
    const HRESULT found = FindBySerialNumber(nodes, serialNumber, node, &steps);
    if (!steps.StepDone()) return Error_Cancelled;
    RK_RETURN_IF_FAILED(trace, found);

    RK_RETURN_IF_FAILED(trace, Init(node, &steps));
    return steps.StepDone() ? S_OK : Error_Cancelled;
  });
}

HRESULT CUSBDevice::Init(CDevNode node, IProgressSink* progress) {
  RK_TRACE(trace);
  return Guarded(trace, [&] {
    std::wstring instanceId;
    if (!node.GetInstanceId(instanceId)) return DMError_InvalidArg;
    const size_t backslash = FindLastBackslash(instanceId);
    if (backslash == instanceId.npos) return DMError_InvalidArg;

    const std::wstring deviceId = instanceId.substr(0, backslash);
    if (!NamesWholeDevice(deviceId)) return DMError_InvalidArg;
    if (!IsOurProduct(deviceId)) return DMError_DeviceRejected;
    if (IsHub(node)) return DMError_InvalidArg;

    m_serialNumber = instanceId.substr(backslash + 1);
    m_instanceId = std::move(instanceId);
    m_node = node;
    return Refresh(progress);
  });
}

bool CUSBDevice::IsOnline() const {
  RK_TRACE(trace);
  ULONG status = 0;
  ULONG problem = 0;
  if (!IsInstalled() ||
      g_setupApi.CM_Get_DevNode_Status(&status, &problem, m_node.Handle(), 0) != CR_SUCCESS) {
    return false;
  }
  const bool meansAbsent =
      problem == CM_PROB_DISABLED || problem == CM_PROB_DEVICE_NOT_THERE || problem == CM_PROB_PHANTOM;
  return !((status & DN_HAS_PROBLEM) && meansAbsent);
}

ConnectionType CUSBDevice::GetConnectionType() const {
  RK_TRACE(trace);
  return ConnectionType::USB;
}

HRESULT CUSBDevice::Refresh(IProgressSink* progress) {
  RK_TRACE(trace);
  return Guarded(trace, [&] {
    CProgressSteps steps(progress, 2);
    const bool goOn = steps.ReportStatus(ProgressStatus::kRefreshingDevice);
    if (!m_node.GetEnumValue(L"ContainerID", m_containerId)) m_containerId.clear();
    if (!goOn) return Error_Cancelled;

    DevNodeList nodes{m_node};
    RK_RETURN_IF_FAILED(trace, CDevNodeManager().GetDeviceChildren(m_node, &nodes, &steps));
    if (!steps.StepDone()) return Error_Cancelled;

    RK_RETURN_IF_FAILED(trace, ReadNodes(nodes, &steps));
    ChooseDisplayName();
    return steps.StepDone() ? S_OK : Error_Cancelled;
  });
}

HRESULT CUSBDevice::Install() {
  RK_TRACE(trace);
  return trace.Return(IsInstalled() ? DMError_AlreadyInstalled : DMError_FunctionNotAvailable);
}

HRESULT CUSBDevice::Uninstall(IProgressSink* progress) {
  RK_TRACE(trace);
  if (!IsInstalled()) return trace.Return(DMError_DeviceNotExist);
  CProgressSteps steps(progress, 1);
  if (!steps.ReportStatus(ProgressStatus::kRemovingDevice)) return trace.Return(Error_Cancelled);

  const HRESULT hr = CDevNodeManager().UninstallDevice(m_node, progress);
  if (hr == DMError_RebootRequired) trace.Warning(L"Deleting devnode for %s requires reboot", m_serialNumber);
  return trace.Return(hr);
}

const std::wstring& CUSBDevice::GetDevNodeInstanceID() const {
  RK_TRACE(trace);
  return m_instanceId;
}

const std::vector<std::wstring>& CUSBDevice::GetBadDevNodeInstanceIDList() const {
  RK_TRACE(trace);
  return m_badInstanceIds;
}

HRESULT CUSBDevice::ReadNodes(const DevNodeList& nodes, IProgressSink* progress) {
  ClearFunctions();
  m_hasProblem = false;
  m_isDriverMissing = false;
  m_badInstanceIds.clear();

  CProgressSteps steps(progress, nodes.size());
  for (const CDevNode& node : nodes) {
    NoteProblems(node);
    ScanDevNode(node);
    if (!steps.StepDone()) return Error_Cancelled;
  }
  return S_OK;
}

void CUSBDevice::NoteProblems(CDevNode node) {
  if (IsConfigured(node)) {
    if (!DriverText(node, L"DriverDesc").empty()) return;
    m_isDriverMissing = true;
  }
  m_hasProblem = true;
  if (std::wstring id; node.GetInstanceId(id)) m_badInstanceIds.push_back(std::move(id));
}

void CUSBDevice::ScanDevNode(CDevNode node) {
  RK_TRACE(trace);
  using enum DeviceFunctionType;
  GUID setupClass;
  if (!node.GetClassGuid(setupClass)) return;

  if (setupClass == GUID_DEVCLASS_IMAGE && !HasFunction(Scanner)) {
    AddFunction(Scanner, DriverText(node, L"FriendlyName"), node);
  } else if (DWORD rest = 0;
             setupClass == GUID_DEVCLASS_USB && node.GetRestValue(rest) && rest == 1 && !HasFunction(Rest)) {
    std::wstring port;
    AddFunction(Rest, node.GetDriverValue(L"CreateFileName", port) ? L"REST(" + port + L")" : L"", node);
  }
}

void CUSBDevice::AddFunction(DeviceFunctionType type, const std::wstring& friendlyName, CDevNode node) {
  std::wstring address;
  node.GetDevicePath(address);
  auto function = std::make_unique<CDeviceFunction>(type);
  function->Init(friendlyName.c_str(), DriverText(node, L"DriverDesc").c_str(), address.c_str());
  SetFunction(std::move(function));
}

void CUSBDevice::ChooseDisplayName() {
  for (const auto type : {DeviceFunctionType::Rest, DeviceFunctionType::Scanner}) {
    const CDeviceFunction* function = FunctionOf(type);
    if (!function || function->GetDriverName().empty()) continue;
    m_displayName = function->GetDriverName();
    return;
  }
}

}  // namespace RkDeviceManager
