/*
 * Checks that a channel admits one open connection at a time, within a process and between
 * processes, and that the factory settles on a function of the device that can be opened. Each
 * test plugs a description into a simulated device tree, opens the device through the device
 * manager library and asks CIOFactory for connections to it. Where a rival process is needed, a
 * child role gets the channel's path, opens a session there and keeps it until it is killed.
 */
#include "devicemanager/idevicemanager.h"
#include "iostack/ihttpclient.h"
#include "iostack/iofactory.h"
#include "sim/devicetree/usbdevices.h"
#include "sim/system/fastclock.h"
#include "tests/iostack/helpers.h"
#include "tests/support/childprocess.h"

namespace RkIOStack {
namespace {

using namespace RkDeviceManager;

// A device as the device manager finds it.
struct FoundDevice {
  explicit FoundDevice(const Sim::MultifunctionDevice& description) : nodes(Sim::PlugIn(tree, description)) {
    IDeviceManager* manager = nullptr;
    EXPECT_EQ(InitDeviceManagerLib(), S_OK);
    EXPECT_EQ(OpenDeviceManager(&manager), S_OK);
    EXPECT_EQ(
        manager->OpenDevice(description.friendlyName.c_str(), DeviceFunctionType::Scanner, &device, nullptr),
        S_OK);
  }
  ~FoundDevice() { TermDeviceManagerLib(); }

  RefPtr<IDeviceConnection> Connect(const DeviceFunctionTypes& types = {DeviceFunctionType::Scanner}) const {
    return CIOFactory::CreateDeviceConnection(device, types);
  }

  // Must stay above nodes, whose initializer plugs the description into this tree: members are
  // initialized in the order of their declaration.
  Sim::CDeviceTree tree;
  const Sim::MultifunctionNodes nodes;
  IDevice* device = nullptr;
};

void AnswerOk(const Sim::Request&, Sim::IReply& reply) {
  reply.Send({});
}

const Support::CChildRole kHolder("channel-holder", [](const std::wstring& path) {
  const FoundDevice found({.scannerPath = path});
  const auto client = CreateHTTPClient(found.Connect().get());
  if (SUCCEEDED(client->OpenSession(nullptr, 0))) {
    client->Navigate(L"/holding", HTTPRequestMethod::Get, nullptr);
  }
  // The session is never closed, so the channel stays taken until the process itself ends.
  Sleep(INFINITE);
  return 0;
});

TEST(ChannelLock, KeepsAProcessOutUntilTheHolderDies) {
  const Sim::CChannel channel(AnswerOk);
  const FoundDevice found({.scannerPath = channel.Path()});
  const auto client = CreateHTTPClient(found.Connect().get());
  const Support::CChildProcess holder(kHolder, channel.Path());
  // A request from the child proves that its session is open. Without this wait the Navigate below
  // could reach the channel first and succeed.
  ASSERT_TRUE(channel.WaitForRequests(1));
  EXPECT_EQ(client->Navigate(L"/a", HTTPRequestMethod::Get, nullptr), Error_ChannelBusy);

  int tries = 0;
  const auto pauses = SIM_REDIRECT(nullptr, Sleep, [&](auto real, DWORD time) {
    // Killing the holder from inside the second pause ensures that OpenSession is already waiting
    // for the channel when it comes free.
    if (++tries == 2) holder.Kill();
    real(time);
  });
  ASSERT_EQ(client->OpenSession(nullptr, INFINITE), S_OK);
  EXPECT_GE(tries, 2);
  EXPECT_EQ(client->Navigate(L"/a", HTTPRequestMethod::Get, nullptr), S_OK);
  EXPECT_EQ(client->GetStatusCode(), 200u);
}

TEST(ChannelLock, IsHeldExactlyWhileTheDeviceIsOpen) {
  const Sim::CChannel channel(AnswerOk);
  const FoundDevice found({.scannerPath = channel.Path()});
  auto first = found.Connect();
  first->SetReadTimeout(1);
  const auto second = first->Clone();
  // The clone does not take over the timeout of 1 that was set on the first connection.
  EXPECT_EQ(second->GetReadTimeout(), 8000u);

  ASSERT_EQ(first->Open(nullptr), S_OK);
  EXPECT_EQ(second->Open(nullptr), IOError_ChannelLocked);
  first->Close();
  ASSERT_EQ(second->Open(nullptr), S_OK);
  EXPECT_EQ(first->Open(nullptr), IOError_ChannelLocked);
  second->Close();

  ASSERT_EQ(first->Open(nullptr), S_OK);
  // Letting go of an open connection without a Close has to free the channel as well.
  first.reset();
  EXPECT_EQ(second->Open(nullptr), S_OK);
}

TEST(ChannelLock, SurvivesReopeningAfterTheDeviceWasUnplugged) {
  Sim::CChannel channel(AnswerOk);
  const FoundDevice found({.scannerPath = channel.Path()});
  const auto connection = found.Connect();
  const auto client = CreateHTTPClient(connection.get());
  ASSERT_EQ(client->OpenSession(nullptr, 0), S_OK);
  channel.Unplug();
  EXPECT_EQ(client->Navigate(L"/a", HTTPRequestMethod::Get, nullptr), Error_IO_Write_Fail);

  channel.Plug();
  EXPECT_EQ(client->Navigate(L"/a", HTTPRequestMethod::Get, nullptr), S_OK);
  EXPECT_TRUE(connection->IsOpen());
  // The Navigate after plugging in reopened the device by itself, and that reopening must have
  // taken the lock again, so a newcomer is still kept out.
  EXPECT_EQ(found.Connect()->Open(nullptr), IOError_ChannelLocked);
}

TEST(IOFactory, UsesTheFirstListedFunctionThatOpens) {
  const Sim::CChannel channel(AnswerOk);
  // No channel is created at restPath, so the Rest function is listed for the device but cannot be
  // opened.
  const FoundDevice found({.scannerPath = channel.Path(), .restPath = Sim::CChannel::UniquePath()});
  EXPECT_FALSE(CIOFactory::CreateDeviceConnection(nullptr, {DeviceFunctionType::Scanner}));
  EXPECT_FALSE(found.Connect({}));
  EXPECT_FALSE(found.Connect({DeviceFunctionType::Reserved}));
  EXPECT_EQ(found.Connect({DeviceFunctionType::Rest})->Open(nullptr), IOError_Fail);

  // Reserved gives no connection and Rest fails to open, so the choice falls on Scanner, the third
  // in the list.
  const auto connection =
      found.Connect({DeviceFunctionType::Reserved, DeviceFunctionType::Rest, DeviceFunctionType::Scanner});
  ASSERT_EQ(connection->Open(nullptr), S_OK);
  EXPECT_EQ(connection->GetServiceAddress(), channel.Path());
}

TEST(IOFactory, ItsConnectionTellsOfADeviceThatHasGone) {
  const Sim::CChannel channel(AnswerOk);
  const FoundDevice found({.scannerPath = channel.Path()});
  const auto connection = found.Connect();
  Support::CReporter refusing([] { return false; });
  EXPECT_EQ(connection->Open(&refusing), IOError_Aborted);

  found.nodes.scanner->Vanish();
  EXPECT_EQ(connection->Open(nullptr), Error_DeviceNotInstalled);
}

}  // namespace
}  // namespace RkIOStack
