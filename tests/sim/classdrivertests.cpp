/*
 * Opens the simulated class driver's path as a client would, asks for its sizes, and leaves an
 * overlapped wait pending until Interrupt completes it. One driver serves 50 rounds, each with a
 * handle of its own that closes at the end of the round. The event is shared by the rounds.
 */
#include <gmock/gmock.h>

#include "foundation/utils/os/sync.h"
#include "sim/channel/channel.h"
#include "sim/scanner/classdriver.h"

namespace Sim {
namespace {

constexpr DWORD kWaitOnDeviceEvent = 0x80002008;
constexpr DWORD kGetChannelAlignment = 0x80002014;

TEST(SimulatedClassDriver, OpensAnyNumberOfTimesAndEndsAWaitWithAnInterrupt) {
  const std::wstring path = CChannel::UniquePath();
  CClassDriver driver(nullptr, path);
  const RkUtils::CEvent done(RkUtils::EventReset::Manual);

  for (int round = 0; round < 50; ++round) {
    const RkUtils::UniqueHandle port(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    ASSERT_TRUE(port) << round;
    DWORD sizes[3] = {}, received = 0;
    ASSERT_TRUE(DeviceIoControl(port.get(), kGetChannelAlignment, nullptr, 0, sizes, sizeof(sizes), &received,
                                nullptr));
    EXPECT_THAT(sizes, testing::ElementsAre(8, 512, 512));

    BYTE packet[8];
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.get();
    ASSERT_FALSE(DeviceIoControl(port.get(), kWaitOnDeviceEvent, nullptr, 0, packet, sizeof(packet), nullptr,
                                 &overlapped));
    // The wait has to be pending before Interrupt is called, or the round would not show that the
    // interrupt ended it.
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    driver.Interrupt();
    ASSERT_TRUE(GetOverlappedResult(port.get(), &overlapped, &received, TRUE));
    EXPECT_EQ(received, sizeof(packet));
  }
}

}  // namespace
}  // namespace Sim
