/*
 * Checks how sessions, the device lock and the closing of an idle device depend on each other,
 * with several objects and threads as hosts. Sessions on one device are counted: the first open
 * reaches the device and the last close lets go of it, even when they come through different
 * objects. The lock is counted apart from the sessions and belongs to a process or to a thread.
 * Elsewhere supplies the second thread, and IsDeviceOpen and IsLockFree show from outside what has
 * been left behind.
 */
#include <future>

#include "sim/system/importredirect.h"
#include "tests/driver/toolkitfixture.h"

namespace Support {
namespace {

using enum Sim::Source;

// Runs the action on another thread, as a host with a thread for its user interface would.
auto Elsewhere(auto action) {
  // The action often refers to locals of the test, so the future must be waited for before they
  // go. A future from std::async also waits in its destructor.
  return std::async(std::launch::async, [action] {
    const RkUtils::CComApartment apartment{COINIT_MULTITHREADED};
    return action();
  });
}

Outcome OpenSession(IScanner& object, std::wstring name, ULONG& session) {
  Outcome outcome;
  // The name is taken by value because the interface wants a pointer to writable characters.
  outcome.result = object.OpenScannerSession(name.data(), C_IO_USB, &session, &outcome.error);
  return outcome;
}

using Sessions = Toolkit;

TEST_F(Sessions, OfOneDeviceAreCountedAndOnlyTheFirstTouchesIt) {
  ASSERT_EQ(host.Open(), kSuccess);
  device.channel.ClearRequests();
  ULONG again = 0;
  ASSERT_EQ(OpenSession(*host.As<IScanner>().Get(), device.description.createFileName, again), kSuccess);
  EXPECT_THAT(device.channel.Requests(), testing::IsEmpty());

  ULONG error = 0;
  // Giving back the second session leaves the first one fit to scan with. Only after the last
  // close is the session number invalid.
  EXPECT_EQ(host.As<IScanner>()->CloseScannerSession(again, &error), S_OK);
  ExpectGoodScan();
  EXPECT_EQ(host.Close(), kSuccess);
  EXPECT_EQ(host.Call(&IScanner::CloseScannerSession), (Outcome{E_FAIL, CERR_INVALID_SESSION}));
}

TEST_F(Sessions, NeedAUsableDeviceKeyAndLeaveNothingBehindWithoutOne) {
  EXPECT_EQ(CHost(NewScanner(), L"no such device").Open(), kInvalidParameter);

  const Sim::CRegistryKey& key = device.nodes.scanner->DriverKey();
  // A DeviceData key without its ProductFolder is refused. The open further down succeeds with the
  // whole DeviceData key gone, so the key may be absent but not incomplete.
  key.SubKey(L"DeviceData").Remove(L"ProductFolder");
  EXPECT_EQ(host.Open(), kInvalidParameter);
  key.RemoveSubKey(L"DeviceData");
  // 300 characters are more than is accepted for a name, and the open fails rather than shortening
  // it.
  key.Set(L"FriendlyName", std::wstring(300, L'x'));
  EXPECT_EQ(host.Open(), kInvalidParameter);

  // A registry text need not end in a zero, so the reader has to go by the stored length.
  key.Set(L"FriendlyName", Sim::RegistryValue::UnterminatedText(device.description.friendlyName));
  ASSERT_EQ(host.Open(), kSuccess);
  ExpectGoodScan();
}

TEST_F(Sessions, OfOneObjectAreOnOneDeviceAtATime) {
  const auto other = Sim::PlugIn(device.tree, {.friendlyName = L"Another", .serialNumber = L"SN02"});
  ASSERT_EQ(host.Open(), kSuccess);
  const auto object = host.As<IScanner>();

  ULONG session = 0;
  // Neither way of naming a device may move an object that has an open session to another device,
  // and the refusal must leave that session working.
  EXPECT_EQ(OpenSession(*object.Get(), other.scanner->DriverIndex(), session), kInvalidParameter);
  ULONG error = 0;
  EXPECT_EQ(
      host.As<IStiHandler>()->StiInitialize(nullptr, C_IO_USB, 0, other.scanner->DriverKey().Get(), &error),
      E_INVALIDARG);
  ExpectGoodScan();
}

TEST_F(Sessions, SharedWithASecondObjectGiveItErrorCodesAndDoNoHarm) {
  ASSERT_EQ(host.Open(C_IO_NETWORK), kSuccess);
  CHost second(NewScanner(), device.Index());
  ASSERT_EQ(second.Open(), kSuccess);

  ADF3_CAPABILITIES feeder;
  // The outcome is not looked at: the call has only to return. The second object shares the
  // session, but the engine belongs to the first, so its scan calls fail with codes.
  second.Call(&IADF3::GetADF3Capabilities, &feeder);
  EXPECT_EQ(second.Configure(Small()), (Outcome{E_FAIL, CERR_UNKNOWN}));
  EXPECT_EQ(second.Call(&IScanner::StartScan), (Outcome{E_FAIL, CERR_UNKNOWN}));
  // There is no page to stop on this object, which counts as success.
  EXPECT_EQ(second.Call(&IScanner::StopScan), kSuccess);
  ULONG flowState = 0;
  std::wstring tag = PROP_AIO_FRONTPANEL_FLOW_STATE;
  EXPECT_TRUE(second.Call(&IHWProperty::GetHWPropValue, tag.data(), &flowState).Failed());
  ExpectGoodScan(Small(Duplex));

  // The last close reaches the engine of the first object, whichever object it comes through.
  host.Close();
  EXPECT_TRUE(IsDeviceOpen());
  second.Close();
  EXPECT_FALSE(IsDeviceOpen());
}

TEST_F(Sessions, LeftOpenInMidPageAreClosedWithTheirObject) {
  auto object = NewScanner();
  ULONG session = 0;
  ULONG error = 0;
  SCANNER_CAPABILITIES capabilities;
  SCANNER_PARAMETERS parameters = ParametersFor({});
  ASSERT_EQ(OpenSession(*object.Get(), device.Index(), session), kSuccess);
  // Opened twice and never closed, so the end of the object has to give back both counts, the lock
  // and the started page.
  ASSERT_EQ(OpenSession(*object.Get(), device.Index(), session), kSuccess);
  ASSERT_EQ(object->LockScanner(session, C_LOCK_THREAD, 0, &error), S_OK);
  ASSERT_EQ(object->GetScannerCapabilities(session, &capabilities, &error), S_OK);
  ASSERT_EQ(object->SetScannerParameters(session, &parameters, &error), S_OK);
  ASSERT_EQ(object->StartScan(session, &error), S_OK);
  CScannerLock2 waiter(nullptr, device.Index());

  // The last reference goes on another thread, although the lock was taken for this one. The
  // waiter then gets the lock without waiting, which shows that it was released all the same.
  Elsewhere([&] { object.Reset(); }).get();
  EXPECT_FALSE(IsDeviceOpen());
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);
  EXPECT_TRUE(waiter.Lock(C_LOCK_PROCESS, 0));
}

TEST_F(Sessions, ClosedByAnotherThreadEndTheScanThatIsRunning) {
  ASSERT_EQ(host.Open(), kSuccess);
  device.scanner.LoadFeeder(Sim::Stack(2));
  std::future<Outcome> closed;
  device.scanner.AtLine(2, 64, [&] {
    // The future is kept outside the callback. As a local it would wait in its destructor for the
    // close, while the close waits for the scan that this callback holds up.
    closed = Elsewhere([&] { return host.Call(&IScanner::CloseScannerSession); });
    // The back side stands still until the close has got as far as waiting for it.
    EVENT_CAPABILITIES events;
    while (host.Call(&IEventNotify::GetEventCapabilities, &events) == kSuccess) Sleep(10);
    Sleep(1000);
  });

  EXPECT_EQ(host.Scan(Small(Duplex)).outcome, kCancelled);
  EXPECT_EQ(closed.get(), kSuccess);
  EXPECT_FALSE(IsDeviceOpen());
  ASSERT_EQ(host.Open(), kSuccess);
  ExpectGoodScan();
}

TEST_F(Sessions, HoldTheHostsCallbackUntilItIsReplacedOrTheyEnd) {
  // Lives on the stack and only counts: Release never deletes, so the counts can be read after the
  // session has ended.
  struct Callback : IEventCallback {
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP EventCallback(ULONG, CORVANE_EVENT, LONG, ULONG*) override { return S_OK; }
    ULONG references = 0;
  } first, second;

  ASSERT_EQ(host.Open(), kSuccess);
  EXPECT_EQ(host.Call(&IEventNotify::SubscribeDriverEvents, &first, C_EVENT_SCAN), kSuccess);
  EXPECT_EQ(host.Call(&IEventNotify::SubscribeDriverEvents, &second, C_EVENT_SCAN), kSuccess);
  // Unsubscribing ends the events but not the hold on the callback, so the second one still has
  // its reference until the close.
  EXPECT_EQ(host.Call(&IEventNotify::UnsubscribeDriverEvents, C_EVENT_SCAN), kSuccess);
  EXPECT_EQ(first.references, 0u);
  EXPECT_EQ(second.references, 1u);
  host.Close();
  EXPECT_EQ(second.references, 0u);
}

TEST_F(Sessions, TurnAnExceptionIntoAnErrorCode) {
  {
    // CreateEventW fails while this object lives. The open after the block shows that the failed
    // attempt left nothing half done.
    const auto noEvents = SIM_FAIL(nullptr, CreateEventW, nullptr, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(host.Open(), (Outcome{E_FAIL, CERR_OUT_OF_MEMORY}));
  }
  EXPECT_EQ(host.Open(), kSuccess);
}

// Uses no fixture, so that the thread has not entered a COM apartment when the driver is called on
// it.
TEST(HostThread, WithoutComCanScanAndGiveUpAPage) {
  const Sim::CFastClock clock;
  Sim::CPluggedScanner device(nullptr);
  Microsoft::WRL::ComPtr<IScanner> object;
  ASSERT_EQ(CComObject<CScanner>::CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
  CHost host(object, device.Index());

  ASSERT_EQ(host.Open(), kSuccess);
  EXPECT_EQ(host.Scan(Small()).outcome, kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  EXPECT_EQ(host.Close(), kSuccess);
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);
  // S_OK means that this is the first apartment of the thread. If the driver had left one behind,
  // the result would be S_FALSE or an error.
  EXPECT_EQ(RkUtils::CComApartment(COINIT_APARTMENTTHREADED).Result(), S_OK) << "left in an apartment";
}

using DeviceLock = OpenToolkit;

TEST_F(DeviceLock, IsCountedAndOfOneType) {
  const Outcome refused{E_FAIL, CERR_SCANNER_LOCK_FAILED};
  // The fixture holds a process lock already. A lock of another type is refused at once, as
  // waiting for it with INFINITE would never end.
  EXPECT_EQ(host.Call(&IScanner::LockScanner, C_LOCK_THREAD, INFINITE), refused);
  EXPECT_EQ(host.Call(&IScanner::LockScanner, 2, INFINITE), refused);
  // A process lock may be taken again from any thread. This makes two, so the third unlock below
  // is one too many.
  EXPECT_EQ(Elsewhere([&] { return host.Call(&IScanner::LockScanner, C_LOCK_PROCESS, 0); }).get(), kSuccess);

  EXPECT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
  EXPECT_FALSE(IsLockFree());
  EXPECT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
  EXPECT_EQ(host.Call(&IScanner::UnlockScanner), (Outcome{E_FAIL, CERR_SCANNER_NOT_LOCKED}));

  // The path in front of the index makes no difference: both names lead to the same lock.
  CScannerLock2 otherProcess(nullptr, L"some\\path\\" + device.Index());
  ASSERT_TRUE(otherProcess.Lock(C_LOCK_PROCESS, 0));
  EXPECT_EQ(host.Call(&IScanner::LockScanner, C_LOCK_PROCESS, 5000), refused);
}

TEST_F(DeviceLock, OfAThreadKeepsOtherThreadsOutUntilItIsGivenUp) {
  // Gives up the process lock of the fixture, since the types cannot be mixed.
  ASSERT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::LockScanner, C_LOCK_THREAD, 0), kSuccess);
  Elsewhere([&] {
    const Outcome notLocked{E_FAIL, CERR_SCANNER_NOT_LOCKED};
    EXPECT_EQ(host.Call(&IScanner::StartScan), notLocked);
    EXPECT_EQ(host.Call(&IScanner::UnlockScanner), notLocked);
    EXPECT_EQ(host.Call(&IScanner::LockScanner, C_LOCK_THREAD, 0).error, CERR_SCANNER_LOCK_FAILED);
  }).get();

  // Whether this thread begins to wait before or after the unlock below, it ends up with the lock.
  auto waiting = Elsewhere([&] { return host.Call(&IScanner::LockScanner, C_LOCK_THREAD, INFINITE); });
  ASSERT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
  EXPECT_EQ(waiting.get(), kSuccess);

  // The thread that holds it now has ended.
  CScannerLock2 otherProcess(nullptr, device.Index());
  // The close has to free a lock whose owner is neither this thread nor alive any more.
  EXPECT_EQ(host.Call(&IScanner::CloseScannerSession), kSuccess);
  EXPECT_TRUE(otherProcess.Lock(C_LOCK_PROCESS, 0));
}

using IdleSession = Toolkit;

TEST_F(IdleSession, IsClosedAfter30SecondsAndOpenedByTheNextFirstLock) {
  ASSERT_EQ(host.Open(C_IO_NETWORK), kSuccess);
  const DWORD locked = clock.Now();
  ASSERT_TRUE(IsDeviceOpen());
  while (IsDeviceOpen() && clock.Now() - locked < 600000) Sleep(1000);
  ASSERT_FALSE(IsDeviceOpen());
  // The limit lies well below 30 seconds, which leaves room for a timer that is not exact.
  EXPECT_GT(clock.Now() - locked, 20000u);

  // Being the first lock after the idle close, this opens the device again; after the scan the
  // device is closed once more.
  ASSERT_EQ(host.Call(&IScanner::LockScanner, C_LOCK_PROCESS, 0), kSuccess);
  ExpectGoodScan();
  EXPECT_FALSE(IsDeviceOpen());

  // Closed while still locked, which must not keep the next session from opening the device.
  ASSERT_EQ(host.Close(), kSuccess);
  ASSERT_EQ(host.Open(C_IO_NETWORK), kSuccess);
  EXPECT_TRUE(IsDeviceOpen());
  host.Close();
  // A USB session leaves the device closed at first, while the network session above opens it at
  // once.
  ASSERT_EQ(host.Open(C_IO_USB), kSuccess);
  EXPECT_FALSE(IsDeviceOpen());
}

}  // namespace
}  // namespace Support
