/*
 * Checks how scan events are found in the scanner's event table and how a wait for one polls that
 * table. GetLastEvent reads the table once and looks for a matching event, while WaitForEvent
 * repeats this with a time-out until an event, an error, a cancellation or the end of the time.
 * m_tag carries the table's entity tag from call to call, so an unchanged table yields nothing
 * new. Waiting alters the connection's time-outs, and TearDown checks after every test that they
 * were restored.
 */
#include <atomic>
#include <utility>

#include "devicemodel/helpers/veskeventshelper.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/utils/stringutils.h"
#include "tests/devicemodel/devicetest.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using testing::ElementsAre;
using testing::StartsWith;

// Differs from the interval below, so that restoring one into the other would be noticed.
constexpr ULONG kReadTimeout = 7000;
constexpr ULONG kReadWaitInterval = 700;

// Each event gets a second payload with a fixed URI, to show that only the first is searched.
std::string Event(const std::string& category, const std::string& stamp, const std::string& uri) {
  return "<Event><UnqualifiedEventCategory>" + category + "</UnqualifiedEventCategory><AgingStamp>" + stamp +
         "</AgingStamp><Payload><ResourceURI>" + uri +
         "</ResourceURI><ResourceType>a:B</ResourceType></Payload>"
         "<Payload><ResourceURI>/Second</ResourceURI></Payload></Event>";
}

// However a test's wait ends, it must leave the connection as it found it.
class VeskEventsHelper : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    m_documents->RegisterKnownResource(ResourceType::kEventTable);
    m_connection->SetReadTimeout(kReadTimeout);
    m_connection->SetReadWaitInterval(kReadWaitInterval);
  }
  void TearDown() override {
    EXPECT_FALSE(m_connection->IsOpen());
    EXPECT_EQ(m_connection->GetReadTimeout(), kReadTimeout);
    EXPECT_EQ(m_connection->GetReadWaitInterval(), kReadWaitInterval);
  }

  CVeskEventsHelper Events() { return {m_documents.get(), m_client.get()}; }
  HRESULT Last(const std::wstring& uri = L"/Me") {
    return Events().GetLastEvent(m_tag, uri, m_event, nullptr);
  }
  HRESULT Wait(uint32_t timeout, RkUtils::IProgressSink* progress = nullptr) {
    return Events().WaitForEvent(timeout, m_tag, L"/Me", m_event, progress);
  }
  // Learns the table's entity tag, so that the scanner holds the next poll.
  void CatchUp() {
    ASSERT_EQ(Last(), E_VKS_EVENT_NOT_FOUND);
    // The polls of the wait that follows are then the only requests recorded.
    m_channel.ClearRequests();
  }

  std::wstring m_tag;
  EventInfo m_event;
};

TEST_F(VeskEventsHelper, FindsTheFirstScanEventForAResource) {
  // For "/Me", events 1 and 2 have the wrong category and 3 the wrong resource. Event 4 matches
  // once its host is cut off, and 5 comes too late.
  Serve(Sim::kEventTablePath, "<EventTable><Event/>" + Event("JobEvent", "1", "/Me") +
                                  Event("Unheard", "2", "/Me") + Event("ScanEvent", "3", "/Other") +
                                  Event("ScanEvent", "4", "http://host:80/Me") +
                                  Event("ScanEvent", "5", "/Me") + "</EventTable>");
  const std::pair<const wchar_t*, std::wstring> cases[] = {
      {L"", L"3"},       {L"/me", L""},       {L"/Me", L"4"},
      {L"/Second", L""}, {L"http://Me", L""}, {L"http://other/Me", L"4"},
  };
  for (const auto& [wanted, stamp] : cases) {
    SCOPED_TRACE(testing::PrintToString(wanted));
    EXPECT_EQ(Last(wanted), stamp.empty() ? E_VKS_EVENT_NOT_FOUND : S_OK);
    EXPECT_EQ(m_event.AgingStamp, stamp);
  }
  EXPECT_EQ(m_event.Category, EventCategory::ScanEvent);
  // The host is ignored only in comparing; the record keeps the URI as announced.
  EXPECT_EQ(m_event.ResourceURI, L"http://host:80/Me");
  EXPECT_EQ(m_event.ResourceType, L"a:B");
}

TEST_F(VeskEventsHelper, AnEventIsReportedOnce) {
  m_scanner.Events().Raise("ScanEvent", "/Me", "a:B");
  EXPECT_EQ(Last(), S_OK);
  // The tag from the first read makes the second see an unchanged table.
  EXPECT_EQ(Last(), E_VKS_EVENT_NOT_FOUND);

  m_channel.Strike({}, Sim::Trouble::Status(204));
  EXPECT_EQ(Last(), E_VKS_EVENT_NOT_FOUND);
  m_channel.Strike({}, Sim::Trouble::Status(500));
  EXPECT_EQ(Last(), E_FAIL);
}

TEST_F(VeskEventsHelper, WaitOutlastsTheReadTimeOutAndOtherEvents) {
  CatchUp();
  std::atomic<int> polls = 0;
  m_handler = [&](const Sim::Request& request, Sim::IReply& reply) {
    // The first poll gets no content, the second an event for "/Other" and the third the one for
    // "/Me". The latter two each take 21000 ms, three times the original read time-out, so the
    // wait must have raised it.
    if (++polls == 1) return reply.Send({.status = 204});
    Sim::Simulated::Sleep(3 * kReadTimeout);
    m_scanner.Events().Raise("ScanEvent", polls == 2 ? "/Other" : "/Me", "a:B");
    m_scanner.Serve(request, reply);
  };
  EXPECT_EQ(Wait(INFINITE), S_OK);
  EXPECT_EQ(m_event.ResourceURI, L"/Me");
  EXPECT_EQ(polls, 3);
}

TEST_F(VeskEventsHelper, WaitEndsWhenTheDeviceHasWaitedInVain) {
  CatchUp();
  std::atomic<ULONG> readTimeout = 0;
  m_handler = [&](const Sim::Request& request, Sim::IReply& reply) {
    // Read while the request is pending, as the old values are back once the wait returns.
    readTimeout = m_connection->GetReadTimeout();
    EXPECT_EQ(m_connection->GetReadWaitInterval(), readTimeout);
    m_scanner.Serve(request, reply);
  };
  EXPECT_EQ(Wait(30000), E_VKS_WAIT_FOR_EVENT_TIMEOUT);
  ASSERT_THAT(Targets(), ElementsAre(StartsWith("/EventMgmt/EventTable?timeout=")));

  const ULONG tenths = std::stoul(*m_channel.Requests()[0].Query("timeout"));
  // The wait of 30000 ms reaches the device in tenths of a second, a little below 300.
  EXPECT_NEAR(tenths, 280, 20);
  // The connection waits 5000 ms longer than the device is asked to. A poll of 280 tenths goes
  // with a read time-out of 33000 ms.
  EXPECT_EQ((readTimeout - 5000) / 100, tenths);
}

TEST_F(VeskEventsHelper, WaitOfNoTimeAsksOnce) {
  EXPECT_EQ(Wait(0), E_VKS_WAIT_FOR_EVENT_TIMEOUT);
  EXPECT_THAT(Targets(), ElementsAre("/EventMgmt/EventTable?timeout=0"));
}

TEST_F(VeskEventsHelper, CancelledWaitEndsTheHangingRequest) {
  CatchUp();
  // Holds off until a request is out, so the cancellation meets a poll in progress.
  CCancelWhen cancel([&](double) { return !Targets().empty(); });
  EXPECT_EQ(Wait(600000, &cancel), E_ABORT);
  ASSERT_THAT(Targets(), ElementsAre(StartsWith("/EventMgmt/EventTable?"), "/EventMgmt/EventTable"));
  // Without the tag the scanner has no reason to hold this second request.
  EXPECT_EQ(m_channel.Requests()[1].Header("If-None-Match"), std::nullopt);
}

TEST_F(VeskEventsHelper, ABadAnswerOrNoneIsALostConnection) {
  m_scanner.Answer("GET", Sim::kEventTablePath, {.body = "<EventTable"}, 1);
  EXPECT_EQ(Wait(30000), E_VKS_WAIT_FOR_EVENT_LOST_CONNECTION);
  m_channel.Strike({}, Sim::Trouble::Silent());
  EXPECT_EQ(Wait(30000), E_VKS_WAIT_FOR_EVENT_LOST_CONNECTION);
  // Comes last, since the device does not return. Its absence has a result of its own, unlike a
  // bad answer or silence.
  m_channel.Unplug();
  EXPECT_EQ(Wait(30000), E_SM_DEVICENOTFOUND);
}

TEST_F(VeskEventsHelper, AnEventInAGarbledTableIsFoundByTheNextWait) {
  CatchUp();
  const std::wstring seen = m_tag;
  m_scanner.Events().Raise("ScanEvent", "/Me", "a:B");
  ASSERT_EQ(Last(), S_OK);
  // Puts the old tag back and keeps the newer one for the garbled answer, so the coming wait has
  // not yet seen the event.
  const std::string current = RkUtils::CStringUtils::Narrow(std::exchange(m_tag, seen), CP_UTF8);

  m_scanner.Answer("GET", Sim::kEventTablePath, {.headers = {{"ETag", current}}, .body = "<EventTa"}, 1);
  EXPECT_EQ(Wait(30000), E_VKS_WAIT_FOR_EVENT_LOST_CONNECTION);
  // Had the failed wait adopted the tag of the garbled answer, the table would now count as
  // unchanged and the event would be missed.
  EXPECT_EQ(Wait(30000), S_OK);
}

TEST_F(VeskEventsHelper, ADomErrorEndsTheWaitAndReleasesTheTable) {
  // The test keeps this reference and releases it by hand below.
  IXmlDocument* table = BrokenDocument().detach();
  Substitute(ResourceType::kEventTable, table);
  EXPECT_EQ(Wait(30000), E_POINTER);

  // Registers the usual factories again, which drops the substitute and the reference it held.
  m_factories->Initialize();
  EXPECT_EQ(table->Release(), 0u);
}

}  // namespace
}  // namespace Support
