#pragma once

#include <gmock/gmock.h>

#include "driver/server/comobject.h"
#include "driver/server/scanner.h"
#include "driver/toolkit/scannerlock2.h"
#include "foundation/utils/kernelobjectutils.h"
#include "foundation/utils/os/comapartment.h"
#include "sim/pluggedscanner.h"
#include "sim/system/fastclock.h"
#include "tests/endtoend/host.h"

namespace Support {

inline constexpr Outcome kInvalidParameter{E_FAIL, CERR_INVALID_PARAMETER};
inline constexpr Outcome kCancelled{E_FAIL, CERR_CANCEL_PRESSED};

// Two inches square at 75 dpi: 150 lines of 150 pixels.
constexpr Sim::Settings Small(Sim::Source source = Sim::Source::Platen, bool jpeg = false) {
  return {.source = source,
          .mode = Sim::Mode::Grey,
          .jpeg = jpeg,
          .xResolution = 75,
          .yResolution = 75,
          .width = 600,
          .height = 600};
}

// The driver's object, built with its checks into the test itself, on a simulated scanner and a fast clock.
class Toolkit : public testing::Test {
protected:
  explicit Toolkit(Sim::Model model = {}) : device(nullptr, std::move(model)) {}

  static Microsoft::WRL::ComPtr<IScanner> NewScanner() {
    Microsoft::WRL::ComPtr<IScanner> object;
    EXPECT_EQ(CComObject<CScanner>::CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
    return object;
  }

  // Whether another process could lock the scanner now.
  bool IsLockFree() const { return CScannerLock2(nullptr, device.Index()).Lock(C_LOCK_PROCESS, 0); }

  // The channel's lock exists only while the driver has the device open.
  bool IsDeviceOpen() const {
    std::wstring name;
    RkUtils::CKernelObjectUtils::GenerateObjectName(RkUtils::ObjectNameScope::Global, device.channel.Path(),
                                                    name);
    return bool(RkUtils::UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, name.c_str())));
  }

  void ExpectGoodScan(const Sim::Settings& settings = Small()) {
    device.scanner.LoadFeeder(Sim::Stack(1));
    const JobResult job = host.Scan(settings);
    ASSERT_EQ(job.outcome, kSuccess);
    ASSERT_EQ(job.pages.size(), settings.source == Sim::Source::Duplex ? 2u : 1u);
    EXPECT_LE(Sim::Difference(job.pages[0], Sim::Draw({}, settings)),
              settings.jpeg ? Sim::kJpegTolerance : 0);
  }

  const RkUtils::CComApartment apartment{COINIT_MULTITHREADED};
  Sim::CFastClock clock;
  Sim::CPluggedScanner device;
  CHost host{NewScanner(), device.Index()};
};

// The same, with the session open and locked.
class OpenToolkit : public Toolkit {
protected:
  using Toolkit::Toolkit;

  void SetUp() override { ASSERT_EQ(host.Open(), kSuccess); }
};

}  // namespace Support
