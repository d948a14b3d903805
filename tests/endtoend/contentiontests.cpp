#include <future>

#include "foundation/utils/os/sync.h"
#include "tests/endtoend/endtoendtest.h"
#include "tests/support/childprocess.h"

namespace Support {
namespace {

constexpr DWORD kPatienceMs = 120000;
const Sim::Settings kPage = Draft(Sim::Source::Platen);

// Scans one page from the scanner of the process whose identifier it is given, and succeeds if it is right.
const CChildRole kOtherHost("other-host", [](const std::wstring& owner) {
  const DWORD processId = std::stoul(owner);
  const CLoadedDriver driver;
  Sim::CDeviceTree tree(driver.Module(), processId);
  const auto nodes = Sim::PlugIn(tree, Sim::CPluggedScanner::DescriptionFor(processId));
  CHost host(driver.Module(), nodes.scanner->DriverIndex());
  if (host.Open(C_IO_USB, kPatienceMs).Failed()) return 1;

  const JobResult job = host.Scan(kPage);
  return job.pages.size() == 1 && FindWrongPage(job.pages, {Sim::Side{}}, kPage).empty() ? 0 : 2;
});

// This process has a session open, and another has locked the scanner and is in the middle of a page. The
// clock is the real one, because a fast one would not see that the other process is at work.
class TwoProcesses : public EndToEnd {
protected:
  TwoProcesses() : EndToEnd({}, Clock::Real) {}

  void SetUp() override {
    m_halfWay.Reset();
    m_goOn.Reset();
    ASSERT_EQ(host.Open(), kSuccess);
    ASSERT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
    device.scanner.AtLine(1, 400, [this] {
      m_halfWay.Set();
      m_goOn.Wait();
    });
    m_other.emplace(kOtherHost, std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(m_halfWay.Wait(kPatienceMs));
  }

  void TearDown() override {
    m_goOn.Set();
    host.Close();
  }

  Outcome Lock(DWORD timeoutMs) const { return host.Call(&IScanner::LockScanner, C_LOCK_PROCESS, timeoutMs); }

  static constexpr Outcome kLockedOut = {E_FAIL, CERR_SCANNER_LOCK_FAILED};
  // They outlive the scanner's thread, which may still be leaving the action at line 400 as the fixture goes.
  // Each test starts them afresh.
  static inline const RkUtils::CEvent m_halfWay{RkUtils::EventReset::Manual};
  static inline const RkUtils::CEvent m_goOn{RkUtils::EventReset::Manual};
  std::optional<CChildProcess> m_other;
};

TEST_F(TwoProcesses, TakeTurnsAndEachGetsItsOwnPage) {
  EXPECT_EQ(Lock(1200), kLockedOut);
  EXPECT_EQ(host.Scan(kPage).outcome, (Outcome{E_FAIL, CERR_SCANNER_NOT_LOCKED}));

  m_goOn.Set();
  ASSERT_EQ(Lock(kPatienceMs), kSuccess);
  ExpectGoodScan(kPage, {{5}});
  EXPECT_EQ(m_other->Wait(), 0u);
}

TEST_F(TwoProcesses, OneThatIsKilledWhileItScansLeavesTheScannerToTheOneThatWaits) {
  EXPECT_EQ(Lock(0), kLockedOut);
  auto waiting = std::async(std::launch::async, [this] { return Lock(kPatienceMs); });
  m_other->Kill();
  m_goOn.Set();
  ASSERT_EQ(waiting.get(), kSuccess);
  ExpectGoodScan(kPage, {{5}});

  // The lock is whole again: it passes to a third process, which in its turn keeps this one out.
  device.scanner.PlaceOnPlaten({});
  std::promise<Outcome> meanwhile;
  device.scanner.AtLine(1, 400, [&] { meanwhile.set_value(Lock(0)); });
  ASSERT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
  m_other.emplace(kOtherHost, std::to_wstring(GetCurrentProcessId()));
  ASSERT_EQ(m_other->Wait(), 0u);
  EXPECT_EQ(meanwhile.get_future().get(), kLockedOut);
}

}  // namespace
}  // namespace Support
