/*
 * Follows a USB device from the choice of its node to its removal. Opening accepts the node of a
 * whole device, checks it against the configured product and gathers functions from its child
 * nodes. What the object knows about functions and faults is a snapshot that Refresh renews, so
 * the tests change the tree, refresh and look again. Whether the device is online is instead asked
 * of the node at the time of the call.
 */
#include <windows.h>

#include <devguid.h>
#include <shlobj.h>

#include "foundation/utils/sxsconfig.h"
#include "tests/devicemanager/devicefixture.h"
#include "tests/support/productconfiguration.h"
#include "tests/support/sandbox.h"

namespace RkDeviceManager {
namespace {

using enum DeviceFunctionType;
using Sim::RegistryValue;
using testing::ElementsAre;
using UsbDevice = DeviceFixture;

std::vector<std::wstring> Describe(IDevice& device, DeviceFunctionType type) {
  IDeviceFunction* function = nullptr;
  // A missing function gives an empty list, which differs from a function whose three texts are
  // empty.
  if (FAILED(device.GetDeviceFunction(type, &function))) return {};
  return {function->GetFriendlyName(), function->GetDriverName(), function->GetAddress()};
}

TEST_F(UsbDevice, DescribesItselfAndItsFunctions) {
  const auto nodes =
      Sim::PlugIn(m_tree, {.scannerPath = L"scan", .restPath = L"rest", .printerPort = L"USB001"});
  nodes.device->HardwareKey().Set(L"ContainerID", L"{container}");
  // A later child of the same image class must not take the scanner's place: its address stays
  // "scan".
  m_tree.AddNode({.instanceId = L"USB\\Camera", .setupClass = GUID_DEVCLASS_IMAGE, .parent = nodes.device})
      .SetImageInterfacePath(L"a later image interface");
  IDevice& device = Open();

  EXPECT_THAT(Describe(device, Scanner), ElementsAre(L"Corvane 4200 (USB)", L"Corvane 4200", L"scan"));
  EXPECT_THAT(Describe(device, Rest), ElementsAre(L"REST(rest)", L"Corvane 4200 (REST)", L"rest"));
  // The display name is the driver name of the REST function while there is one.
  EXPECT_EQ(device.GetDisplayName(), L"Corvane 4200 (REST)");
  EXPECT_EQ(device.GetContainerID(), L"{container}");
  EXPECT_EQ(device.GetDevNodeInstanceID(), L"USB\\VID_1234&PID_5678\\SN01");
  EXPECT_FALSE(device.HasDevNodeProblem());
  // Values that name no real function must yield false and not match by accident.
  EXPECT_FALSE(device.HasAnyOfFunctions({None, Reserved, DeviceFunctionType(7)}));

  IUSBDevice* usb = nullptr;
  INetworkDevice* network = nullptr;
  EXPECT_EQ(device.GetUSBDevice(&usb), S_OK);
  // The USB interface is the same object as the device, not a second one that would need closing.
  EXPECT_EQ(usb, &device);
  EXPECT_EQ(device.GetNetworkDevice(&network), DMError_NoInterface);
}

TEST_F(UsbDevice, AcceptsOnlyTheNodeOfAWholeDevice) {
  // The id needs both a vendor and a product part and must not name an interface with "mi_". The
  // compatible id must not mark a hub in the way of "hubclass", although "Class_09&SubClass_01"
  // passes.
  const struct {
    std::wstring deviceId;
    const wchar_t* compatibleId;
    HRESULT result;
  } cases[] = {
      {L"usb\\vid_1234&pid_5678", L"USB\\Class_09&SubClass_01", S_OK},
      {L"USB\\VID_1234&PID_5678&mi_00", L"USB\\Class_ff", DMError_InvalidArg},
      {L"USB\\VID_1234", L"USB\\Class_ff", DMError_InvalidArg},
      {L"USB\\ROOT_HUB&PID_5678", L"USB\\Class_ff", DMError_InvalidArg},
      {L"USB\\VID_1234&PID_5678", L"usb\\hubclass", DMError_InvalidArg},
  };
  // Without a USB printer, even what looks like a printer port is a serial number.
  std::wstring serialNumber = L"USB000";
  for (const auto& [deviceId, compatibleId, result] : cases) {
    // Counts up the last digit before its use, so the five cases get USB001 to USB005 and each
    // opens its own node.
    ++serialNumber.back();
    m_tree.AddNode({.instanceId = deviceId + L"\\" + serialNumber, .compatibleIds = {compatibleId}});
    EXPECT_EQ(TryOpen(serialNumber.c_str()), result) << deviceId;
  }
}

TEST_F(UsbDevice, RejectsAnotherProductThanTheConfiguredOne) {
  const Support::CFreshProductConfiguration configuration;
  const Support::CTempFolder programFiles;
  Support::WriteBytes(programFiles / L"Wz\\Product\\config.ini", "[DeviceInfo]\r\nUSBID=pid_5678\r\n");
  // Sends the search for the program folder to the temporary one, so that the configuration
  // written above is what gets read.
  const auto folder =
      SIM_REDIRECT(nullptr, SHGetFolderPathW, [&](auto, HWND, int, HANDLE, DWORD, wchar_t* path) {
        return wcscpy_s(path, MAX_PATH, programFiles.Path().c_str()) == 0 ? S_OK : E_FAIL;
      });
  RkUtils::CSxSConfig::SetSxSProductFolder(L"Product");
  Sim::PlugIn(m_tree);
  // The configured id stands in this device's serial number but not in its USB id, and only the
  // latter counts. The setting is in lower case, so the comparison must also ignore case.
  Sim::PlugIn(m_tree, {.serialNumber = L"PID_5678", .usbId = L"VID_1234&PID_9999"});

  EXPECT_EQ(TryOpen(L"SN01"), S_OK);
  EXPECT_EQ(TryOpen(L"PID_5678"), DMError_DeviceRejected);
}

TEST_F(UsbDevice, ReportsFaultyNodesButKeepsTheirFunctions) {
  const auto nodes = Sim::PlugIn(m_tree, {.scannerPath = L"scan", .restPath = L"rest"});
  IDevice& device = Open();
  const auto healthy = RegistryValue::Number(0);

  // Flags that cannot be read as a number count as a fault: the second value is zero like the
  // healthy one, but its type is wrong, and the third has the wrong size as well.
  for (const auto& flags :
       {RegistryValue::Number(0x40), healthy.As(REG_BINARY), RegistryValue::Text(L"long")}) {
    nodes.scanner->SetProperty(CM_DRP_CONFIGFLAGS, flags);
    ASSERT_EQ(device.Refresh(nullptr), S_OK);
    EXPECT_TRUE(device.HasDevNodeProblem());
    EXPECT_FALSE(device.IsDriverMissing());
    EXPECT_THAT(device.GetBadDevNodeInstanceIDList(), ElementsAre(nodes.scanner->InstanceId()));
    EXPECT_TRUE(device.HasFunction(Scanner));
  }

  // The fault moves from the scanner to the REST node, so the list of bad nodes must drop the one
  // and take up the other.
  nodes.scanner->SetProperty(CM_DRP_CONFIGFLAGS, healthy);
  nodes.rest->RemoveProperty(CM_DRP_DRIVER);
  nodes.rest->SetImageInterfacePath(L"");
  ASSERT_EQ(device.Refresh(nullptr), S_OK);
  EXPECT_TRUE(device.IsDriverMissing());
  EXPECT_THAT(device.GetBadDevNodeInstanceIDList(), ElementsAre(nodes.rest->InstanceId()));
  // The function remains but its names are empty, so the display name falls back to one without
  // "(REST)".
  EXPECT_THAT(Describe(device, Rest), ElementsAre(L"", L"", L""));
  EXPECT_EQ(device.GetDisplayName(), L"Corvane 4200");
}

TEST_F(UsbDevice, TellsAMissingFunctionFromAMissingDevice) {
  const auto nodes = Sim::PlugIn(m_tree, {.restPath = L"rest"});
  // With this setting the REST node exists but offers no function, while the scanner still does.
  // The error therefore speaks of the function.
  nodes.rest->DeviceParameters().Set(L"REST", RegistryValue::Number(2));
  IDevice& device = Open();
  IDeviceFunction* function = nullptr;
  EXPECT_EQ(device.GetDeviceFunction(Rest, &function), DMError_FunctionNotAvailable);

  nodes.scanner->Vanish();
  ASSERT_EQ(device.Refresh(nullptr), S_OK);
  // No function is left after the scanner's node has gone, so now the device itself is said not to
  // exist. Refresh still succeeded, as the device's own node is there.
  EXPECT_EQ(device.GetDeviceFunction(Scanner, &function), DMError_DeviceNotExist);
  EXPECT_EQ(device.GetDisplayName(), L"Corvane 4200");

  nodes.device->Vanish();
  EXPECT_EQ(device.Refresh(nullptr), DMError_InvalidArg);
}

TEST_F(UsbDevice, IsOfflineWhenUnpluggedOrDisabled) {
  Sim::CDeviceNode& node = *Sim::PlugIn(m_tree).device;
  const IDevice& device = Open();
  // There is no Refresh from here to the end of the test, so IsOnline must see each change by
  // itself.
  node.Unplug();
  EXPECT_TRUE(device.IsInstalled());
  EXPECT_FALSE(device.IsOnline());

  node.Replug();
  const std::pair<ULONG, bool> cases[] = {{0, true},
                                          {CM_PROB_FAILED_START, true},
                                          {CM_PROB_DISABLED, false},
                                          {CM_PROB_DEVICE_NOT_THERE, false},
                                          {CM_PROB_PHANTOM, false}};
  for (const auto& [problem, online] : cases) {
    node.SetProblem(problem);
    EXPECT_EQ(device.IsOnline(), online) << problem;
  }
}

TEST_F(UsbDevice, CanBeUninstalledButNotInstalled) {
  const auto nodes = Sim::PlugIn(m_tree);
  IDevice& device = Open();
  EXPECT_EQ(device.Install(), DMError_AlreadyInstalled);

  EXPECT_EQ(device.Uninstall(nullptr), S_OK);
  EXPECT_THAT(m_tree.RemovedNodes(), ElementsAre(nodes.scanner->InstanceId(), nodes.device->InstanceId()));
  EXPECT_EQ(device.Uninstall(nullptr), DMError_DeviceNotExist);
  // Install never succeeds: it reports an existing device as already installed and a removed one
  // as beyond its powers.
  EXPECT_EQ(device.Install(), DMError_FunctionNotAvailable);
}

}  // namespace
}  // namespace RkDeviceManager
