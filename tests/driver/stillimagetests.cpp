/*
 * Tests the still image handler over the real engine: reading the event list from the registry,
 * deciding whether the device can be monitored, and the thread that listens for interrupts.
 * StiInitialize comes first, then EnableStiEventMonitoring starts the thread, which subscribes at
 * the scanner's panel and waits on the port. A button press makes the handler signal the host's
 * event, and GetStiEventGuid hands the event over. SIM_REDIRECT replaces single system calls, to
 * make them fail or to see when the thread gets there. Many tests end by checking that the
 * subscription and the engine have been given up.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <optional>

#include "driver/engine/restscan2.h"
#include "driver/stillimage/reststihandler.h"
#include "foundation/utils/os/comapartment.h"
#include "sim/pluggedscanner.h"
#include "sim/system/fastclock.h"

namespace {

using RkUtils::CEvent;
using RkUtils::EventReset;
using Sim::UsbPipe;
using testing::IsEmpty;

constexpr ULONG kNotifications = 1;
// Counted in real milliseconds where Sim::Real waits, as the simulated clock runs much faster.
constexpr DWORD kPatienceMs = 120'000;

constexpr UsbPipe kBulkPipe{512, 0x81, 0, UsbPipe::Type::Bulk};
constexpr UsbPipe kInterruptPipe{8, 0x83, 10, UsbPipe::Type::Interrupt};

// The handler over the real engine and a simulated scanner.
class StillImage : public testing::Test {
protected:
  StillImage() {
    m_engine.SetFriendlyName(m_device.description.friendlyName);
    m_handler->SetStiEventHandle(m_event.get());
  }

  HRESULT Initialize(ULONG ioType = C_IO_USB, ULONG capabilities = kNotifications) {
    ULONG error = CERR_NONE;
    return m_handler->StiInitialize(m_device.description.createFileName.c_str(), ioType, capabilities,
                                    m_device.Key(), &error);
  }

  void StartListening() {
    // A failed ASSERT leaves only this helper, which is why the tests call it inside
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_EQ(m_handler->EnableStiEventMonitoring(), S_OK);
    // Returns only once a read is waiting on the port, so that an interrupt sent afterwards is not
    // lost.
    ASSERT_TRUE(m_device.port.WaitForListener(kPatienceMs));
  }

  // True when enabling the monitoring starts a thread.
  bool CanMonitor() {
    int threads = 0;
    // The replacement counts and fails every attempt, so no thread runs and the answer depends on
    // the decision alone.
    const auto counting = SIM_REDIRECT(nullptr, CreateThread, [&](auto...) -> HANDLE {
      ++threads;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    });
    const HRESULT hr = m_handler->EnableStiEventMonitoring();
    EXPECT_EQ(FAILED(hr), threads > 0) << "a thread that did not start is a failure, and nothing else is";
    return threads > 0;
  }

  bool HostIsWoken() const {
    // The event resets itself, so a successful wait uses up the signal and a later wait sees only
    // a new one.
    return Sim::Real::WaitForSingleObject(m_event.get(), kPatienceMs) == WAIT_OBJECT_0;
  }

  GUID TakeEvent() {
    GUID event;
    EXPECT_EQ(m_handler->GetStiEventGuid(&event), S_OK);
    return event;
  }

  // An engine that somebody still uses will not take another name.
  bool IsEngineFree() { return SUCCEEDED(m_engine.SetFriendlyName(L"Another scanner")); }

  const RkUtils::CComApartment m_apartment{COINIT_MULTITHREADED};
  Sim::CFastClock m_clock{1000};
  Sim::CPluggedScanner m_device;
  const CEvent m_event{EventReset::Auto};
  CLog2 m_log;
  RkRestScan::CRestScan2 m_engine;
  // Declared last and so destroyed first, while the engine, the log and the event that it was
  // given still exist. Being optional, it can be ended and replaced within a test.
  std::optional<RkRestScan::CRestStiHandler> m_handler{std::in_place, &m_log, &m_engine};
};

TEST_F(StillImage, ListsTheEventsWhoseGuidCanBeRead) {
  const Sim::CRegistryKey events(m_device.Key(), L"Events");
  // The percent signs would do harm if the text were ever used as a format.
  events.SubKey(L"Broken").Set(L"GUID", L"{%s%n");
  events.SubKey(L"Empty").Set(L"GUID", L"");
  events.SubKey(L"Missing");
  const std::wstring longestName(255, L'Z');
  // 255 characters are the longest name that a registry key can have, and the GUID has no closing
  // zero.
  events.SubKey(longestName)
      .Set(L"GUID", Sim::RegistryValue::UnterminatedText(L"{00000007-0000-0000-0000-000000000000}"));
  ASSERT_EQ(Initialize(C_IO_NETWORK), S_OK);

  ULONG count = 0;
  STI_EVENT_INFO event;
  ASSERT_EQ(m_handler->GetNumStiEvents(&count), S_OK);
  // This is the event with the long name and the one that the simulated device had already; the
  // three without a readable GUID take up no index.
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(m_handler->GetStiEventInfo(1, &event), S_OK);
  EXPECT_EQ(event.szName, longestName);
  EXPECT_EQ(event.guid, (GUID{7, 0, 0, {}}));
  EXPECT_EQ(m_handler->GetStiEventInfo(2, &event), E_INVALIDARG);
  EXPECT_EQ(m_handler->GetStiEventInfo(0, nullptr), E_POINTER);
  EXPECT_EQ(m_handler->GetNumStiEvents(nullptr), E_POINTER);
}

TEST_F(StillImage, MonitorsOnlyAUsbDeviceWithAnInterruptPipeAndAnEvent) {
  // Puts the interrupt pipe in ninth place, behind eight bulk pipes, where it is not found.
  std::vector<UsbPipe> interruptBeyondTheRecord(8, kBulkPipe);
  interruptBeyondTheRecord.push_back(kInterruptPipe);
  const struct {
    ULONG ioType;
    ULONG capabilities;
    std::vector<UsbPipe> pipes;
    bool monitors;
  } cases[] = {
      {C_IO_NETWORK, kNotifications, {kInterruptPipe}, false},
      {C_IO_USB, ~kNotifications, {kInterruptPipe}, false},
      {C_IO_USB, kNotifications, {kBulkPipe}, false},
      {C_IO_USB, kNotifications, interruptBeyondTheRecord, false},
      {C_IO_USB, kNotifications, {{0x8001, 0x83, 10, UsbPipe::Type::Interrupt}}, false},
      {C_IO_USB, kNotifications, {kBulkPipe, kInterruptPipe}, true},
  };
  for (const auto& each : cases) {
    // Only the constructor of the fixture sets the event handle, so these handlers have none; that
    // alone does not keep them from monitoring.
    m_handler.emplace(&m_log, &m_engine);
    m_device.port.SetPipes(each.pipes);
    // Initialising succeeds even for a device that cannot be monitored. The difference shows only
    // when monitoring is enabled, and even then not as a failure.
    ASSERT_EQ(Initialize(each.ioType, each.capabilities), S_OK);
    EXPECT_EQ(CanMonitor(), each.monitors) << "case " << &each - cases;
  }

  m_handler.emplace(&m_log, &m_engine);
  // With no event to report there is nothing to listen for, even with a fitting pipe.
  m_device.nodes.scanner->DriverKey().RemoveSubKey(L"Events");
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_FALSE(CanMonitor());
}

TEST_F(StillImage, KeepsAnEventUntilItIsFetchedWhateverInterruptFollows) {
  ASSERT_NO_FATAL_FAILURE(StartListening());
  ASSERT_TRUE(m_device.scanner.Panel().PressScanButton());
  ASSERT_TRUE(HostIsWoken());
  // The thread must be back at the port before the next interrupt is sent, which also means that
  // it has dealt with the first.
  ASSERT_TRUE(m_device.port.WaitForListener(kPatienceMs));

  // An interrupt without a button press must neither wake the host again nor overwrite the event
  // that is still to be fetched.
  m_device.port.Interrupt();
  ASSERT_TRUE(m_device.port.WaitForListener(kPatienceMs));
  EXPECT_FALSE(m_event.Wait(0)) << "that interrupt was no scan event";
  EXPECT_EQ(TakeEvent(), Sim::kScanButtonEvent);
  // Fetching empties the place, so the same press is not reported twice.
  EXPECT_EQ(TakeEvent(), GUID_NULL);
}

TEST_F(StillImage, AsksAgainWhenTheDeviceWillNotSayWhatHappened) {
  ASSERT_NO_FATAL_FAILURE(StartListening());
  // The interrupt only says that something happened, and the event table says what. Giving up at
  // the first error would lose the press.
  m_device.scanner.Answer("GET", Sim::kEventTablePath, {.status = 500}, 19);
  ASSERT_TRUE(m_device.scanner.Panel().PressScanButton());
  EXPECT_TRUE(HostIsWoken());
}

TEST_F(StillImage, WaitsForACancelledInterruptReadBeforeItLeaves) {
  std::atomic<int> cancelledReads = 0;
  const auto watching = SIM_REDIRECT(nullptr, GetOverlappedResult, [&](auto real, auto... arguments) {
    const BOOL done = real(arguments...);
    // ERROR_OPERATION_ABORTED is the result of a read that was cancelled and has been waited for.
    // Leaving earlier would let the system write to an OVERLAPPED whose owner is gone.
    if (!done && GetLastError() == ERROR_OPERATION_ABORTED) ++cancelledReads;
    return done;
  });
  ASSERT_NO_FATAL_FAILURE(StartListening());
  // Only the reads that are cancelled by the disabling count.
  cancelledReads = 0;
  m_handler->DisableStiEventMonitoring(TRUE);
  EXPECT_EQ(cancelledReads, 1);
}

TEST_F(StillImage, UnsubscribesWhenItEndsUnlessTheDeviceIsGone) {
  ASSERT_NO_FATAL_FAILURE(StartListening());
  // Enabling twice succeeds without a second subscription, as the single destination shows.
  EXPECT_EQ(m_handler->EnableStiEventMonitoring(), S_OK);
  EXPECT_EQ(m_device.scanner.Panel().Destinations().size(), 1u);
  // The old handler is destroyed first, and that takes its subscription off the panel.
  m_handler.emplace(&m_log, &m_engine);
  EXPECT_THAT(m_device.scanner.Panel().Destinations(), IsEmpty());

  ASSERT_NO_FATAL_FAILURE(StartListening());
  // TRUE says that the device is gone, so no attempt is made to unsubscribe and the destination
  // stays. The engine must be free all the same.
  EXPECT_EQ(m_handler->DisableStiEventMonitoring(TRUE), S_OK);
  EXPECT_EQ(m_device.scanner.Panel().Destinations().size(), 1u);
  EXPECT_TRUE(IsEngineFree());
}

TEST_F(StillImage, GoesOnMonitoringWhenItIsInitialisedAgain) {
  ASSERT_NO_FATAL_FAILURE(StartListening());
  ASSERT_EQ(Initialize(), S_OK);
  // Without this wait the press could fall between the end of the old listening and the start of
  // the new.
  ASSERT_TRUE(m_device.port.WaitForListener(kPatienceMs));
  ASSERT_TRUE(m_device.scanner.Panel().PressScanButton());
  EXPECT_TRUE(HostIsWoken());
}

TEST_F(StillImage, GivesTheEngineBackWhenTheSubscriptionIsRefused) {
  m_device.scanner.Answer("POST", m_device.scanner.Panel().ListPath(), {.status = 500});
  const CEvent opened(EventReset::Auto);
  const auto watching = SIM_REDIRECT(nullptr, CoInitializeEx, [&](auto real, auto... arguments) {
    // Entering COM is taken as the sign that the thread has begun. Without it, the disabling could
    // come before the thread had tried to subscribe.
    opened.Set();
    return real(arguments...);
  });
  ASSERT_EQ(Initialize(), S_OK);
  ASSERT_EQ(m_handler->EnableStiEventMonitoring(), S_OK);
  ASSERT_EQ(Sim::Real::WaitForSingleObject(opened.get(), kPatienceMs), WAIT_OBJECT_0);

  m_handler->DisableStiEventMonitoring(FALSE);
  // Without a subscription the thread must not listen on the port.
  EXPECT_FALSE(m_device.port.WaitForListener(0));
  EXPECT_TRUE(IsEngineFree());
}

TEST_F(StillImage, WaitsForAPortThatIsSlowToAppear) {
  ASSERT_EQ(Initialize(), S_OK);
  int refusals = 49;
  const auto slow = SIM_REDIRECT(nullptr, CreateFileW, [&](auto real, const wchar_t* path, auto... rest) {
    // The path is compared first, so opening other files uses up no refusal. The 50th attempt on
    // the port is the first to get through.
    const bool refuse = path == m_device.description.createFileName && refusals-- > 0;
    return refuse ? INVALID_HANDLE_VALUE : real(path, rest...);
  });
  ASSERT_EQ(m_handler->EnableStiEventMonitoring(), S_OK);
  EXPECT_TRUE(m_device.port.WaitForListener(kPatienceMs));
  // The thread has to end before the counter and the redirection go out of scope, since the
  // handler itself lives longer.
  m_handler->DisableStiEventMonitoring(FALSE);
}

TEST_F(StillImage, EndsByItselfWhenThePortStaysDead) {
  const CEvent ended(EventReset::Auto);
  const auto watching = SIM_REDIRECT(nullptr, CoUninitialize, [&](auto real) {
    real();
    // Signalled after the real call, when the thread has left COM and its other work is done.
    ended.Set();
  });
  ASSERT_NO_FATAL_FAILURE(StartListening());
  m_device.port.SetPlugged(false);

  ASSERT_EQ(Sim::Real::WaitForSingleObject(ended.get(), kPatienceMs), WAIT_OBJECT_0);
  // Only the port is dead, so the thread can still unsubscribe, and it does so before anyone
  // disables the monitoring.
  EXPECT_THAT(m_device.scanner.Panel().Destinations(), IsEmpty());
  EXPECT_TRUE(IsEngineFree());
  // Disabling must also cope with a thread that has already ended.
  m_handler->DisableStiEventMonitoring(FALSE);
}

}  // namespace
