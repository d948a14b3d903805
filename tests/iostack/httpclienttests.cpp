/*
 * Tests the HTTP client from the bytes it sends to the results it reports, mostly against a
 * scripted connection that records writes, plays back answers and fails as told. The fixture's
 * Navigate resets the record and supplies one empty answer before each request, and its destructor
 * checks that no session was left open. Tests that depend on time replace the tick count, so long
 * timeouts pass at once. The final test uses a simulated channel instead, with three threads
 * competing for one connection.
 */
#include <gmock/gmock.h>

#include <thread>

#include "iostack/http/httpclient.h"
#include "iostack/httpnavigateparams.h"
#include "sim/system/fastclock.h"
#include "tests/iostack/helpers.h"
#include "tests/iostack/scriptedconnection.h"

namespace RkIOStack {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kEmptyAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

class HTTPClient : public testing::Test {
protected:
  HTTPClient() { params.SetURI(L"/a"); }
  // Runs after each test of the fixture, so an exchange that failed, was cancelled or threw must
  // have closed its session too.
  ~HTTPClient() override { EXPECT_EQ(device.sessions, 0); }

  HRESULT Navigate(RkUtils::IProgressSink* progress = nullptr) {
    device.writes.clear();
    device.answers = {kEmptyAnswer};
    return client->Navigate(&params, progress);
  }

  // Declared before the client, which is created with a pointer to it, so that it is there first
  // and destroyed last.
  Support::CScriptedConnection device;
  RefPtr<IHTTPClient> client = CreateHTTPClient(&device);
  CHTTPNavigateParams params;
};

TEST_F(HTTPClient, SendsExactlyTheseBytes) {
  ASSERT_EQ(Navigate(), S_OK);
  EXPECT_THAT(device.writes, ElementsAre("GET /a HTTP/1.1\r\nHOST: \r\n\r\n"));

  params.SetHTTPRequestMethod(HTTPRequestMethod::Put);
  // On the wire the euro sign becomes the single byte 0x80, as in Windows code page 1252, and
  // U+0100, which has no place there, becomes a question mark.
  params.SetURI(L"/\u20AC\u0100");
  params.SetData("hello");
  params.SetDataLength(5);
  params.SetDataType(L"text/xml");
  // The line without a colon is dropped, and each value goes out after exactly one space. Headers
  // are sent in byte order of their names, which puts the lowercase accept last.
  params.SetExtraHeaders(L"accept:1\r\nno colon\r\nIf-None-Match:   \"7\"");
  ASSERT_EQ(Navigate(), S_OK);
  EXPECT_THAT(device.writes,
              ElementsAre("PUT /\x80? HTTP/1.1\r\nContent-Length: 5\r\nContent-Type: text/xml\r\n"
                          "HOST: \r\nIf-None-Match: \"7\"\r\naccept: 1\r\n\r\n",
                          "hello"));

  params.SetHTTPRequestMethod(HTTPRequestMethod::Post);
  params.SetURI(L"/a");
  params.SetExtraHeaders(L"");
  // The body from the previous request is still set and is sent even though its length is not
  // announced.
  params.SetContentLengthOmitted(true);
  // The Host header puts the IPv6 address in brackets and leaves out its zone, %3. Of the service
  // address, the part from the slash on goes in front of the URI: /root/a.
  device.address = L"fe80::1%3";
  device.port = L"80";
  device.serviceAddress = L"device/root";
  client = CreateHTTPClient(&device);
  ASSERT_EQ(Navigate(), S_OK);
  EXPECT_THAT(
      device.writes,
      ElementsAre("POST /root/a HTTP/1.1\r\nContent-Type: text/xml\r\nHOST: [fe80::1]:80\r\n\r\n", "hello"));
}

TEST_F(HTTPClient, GoesOnAfterShortWritesAndTellsTheCallbacks) {
  std::string sent, received;
  const StatusCallback append = [](const void* bytes, ULONG count, void* text) {
    static_cast<std::string*>(text)->append(static_cast<const char*>(bytes), count);
  };
  params.SetSendStatusCallback(append);
  params.SetSendStatusParam(&sent);
  params.SetReadStatusCallback(append);
  params.SetReadStatusParam(&received);
  device.writeLimit = 10;

  ASSERT_EQ(Navigate(), S_OK);
  // The request's 27 bytes leave in pieces of 10, 10 and 7, each continuing where the last one
  // ended.
  EXPECT_THAT(device.writes, ElementsAre("GET /a HTT", "P/1.1\r\nHOS", "T: \r\n\r\n"));
  EXPECT_EQ(sent, "GET /a HTTP/1.1\r\nHOST: \r\n\r\n");
  // The read callback hears the status line and headers too, not just the body.
  EXPECT_EQ(received, kEmptyAnswer);
}

TEST_F(HTTPClient, RefusesARequestThatIsMalformedOrWouldSplit) {
  // The first two are malformed; the others would smuggle in a line break. A lone CR or LF is
  // refused like the pair, in names as well as values.
  const std::function<void()> spoilers[] = {
      [&] { params.SetURI(L""); },
      [&] { params.SetHTTPRequestMethod(HTTPRequestMethod(5)); },
      [&] { params.SetURI(L"/a HTTP/1.1\r\n\r\nDELETE /b"); },
      [&] { params.SetURI(L"/a\n"); },
      [&] { params.AddExtraHeader(L"If-None-Match", L"1\r\nX: y"); },
      [&] { params.SetExtraHeaders(L"If-None-Match: 1\rX: y\r\n"); },
      [&] { params.AddExtraHeader(L"A\nB", L"1"); },
      [&] { params.SetDataType(L"text/xml\r\nX: y"); },
  };
  // Proves that arguments are checked before the device is touched: an attempt to open would give
  // Error_OpenSessionFailed instead.
  device.openResult = IOError_Fail;
  for (const auto& spoil : spoilers) {
    params = {};
    params.SetURI(L"/a");
    spoil();
    EXPECT_EQ(Navigate(), Error_InvalidArg) << &spoil - spoilers;
  }
}

TEST_F(HTTPClient, DrainsStaleDataUnlessToldNotTo) {
  device.unread = "HTTP/1.1 404 Not Found\r\n\r\n" + std::string(10000, 'x');
  ASSERT_EQ(Navigate(), S_OK);
  EXPECT_EQ(client->GetStatusCode(), 200u);
  // The drain ended after one silence of 100 ms. Had it stopped early, the stale 404 would have
  // been taken for the response.
  EXPECT_THAT(device.timeoutsWaitedOut, ElementsAre(100));

  params.SetFlags(kNavigateNoDrain);
  ASSERT_EQ(Navigate(), S_OK);
  // Still the one entry from before, so the second request did not wait for silence.
  EXPECT_THAT(device.timeoutsWaitedOut, ElementsAre(100));
}

TEST_F(HTTPClient, SendsNothingToADeviceThatNeverFallsSilent) {
  DWORD now = 0;
  const auto ticks = SIM_REDIRECT(nullptr, GetTickCount, [&](auto) { return now; });
  device.refrain = kEmptyAnswer;
  // The clock moves 50 ms whenever a piece is asked for, and the piece itself is unlimited.
  // Reaching 60000 therefore takes 1200 pieces, and then the client must give up without having
  // written.
  device.pieceSize = [&] { return now += 50, SIZE_MAX; };
  EXPECT_EQ(Navigate(), Error_IO_Read_Fail);
  EXPECT_EQ(now, 60000u);
  EXPECT_THAT(device.writes, IsEmpty());

  now = 0;
  Support::CReporter impatient([&] { return now < 1000; });
  EXPECT_EQ(Navigate(&impatient), Error_Cancelled);
  EXPECT_EQ(now, 1000u);
}

TEST_F(HTTPClient, MapsEveryFailureOfTheConnection) {
  const struct {
    HRESULT connection, open, write, read;
  } cases[] = {
      {IOError_Fail, Error_OpenSessionFailed, Error_IO_Write_Fail, Error_IO_Read_Fail},
      {IOError_Timeout, Error_OpenSessionFailed, Error_Timeout, Error_IO_Read_Fail},
      {IOError_Aborted, Error_Cancelled, Error_Cancelled, Error_Cancelled},
      {IOError_ChannelLocked, Error_ChannelBusy, Error_IO_Write_Fail, Error_IO_Read_Fail},
      {IOError_DeviceUnavailable, Error_DeviceUnavailable, Error_IO_Write_Fail, Error_IO_Read_Fail},
      {Error_DeviceNotInstalled, Error_DeviceNotInstalled, Error_IO_Write_Fail, Error_IO_Read_Fail},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    // All three stages fail at first and are then repaired one by one, so each Navigate gets one
    // stage further. The client is called directly because the fixture's Navigate would supply an
    // answer and the read would not fail.
    device.openResult = device.writeResult = device.resultWhenDry = test.connection;
    EXPECT_EQ(client->Navigate(&params, nullptr), test.open);
    device.openResult = S_OK;
    EXPECT_EQ(client->Navigate(&params, nullptr), test.write);
    device.writeResult = S_OK;
    EXPECT_EQ(client->Navigate(&params, nullptr), test.read);
  }

  // A write that succeeds but moves nothing must end in a timeout and not be repeated forever.
  device.writeLimit = 0;
  EXPECT_EQ(Navigate(), Error_Timeout);
}

TEST_F(HTTPClient, IsCancelledAtAnyReportAndClosesItsSession) {
  int cancellations = 0;
  // Each round lets one more report pass than the last, so the cancellation moves through the
  // whole exchange until a run finishes without meeting a refusal.
  for (int patience = 0;; ++patience) {
    int reports = 0;
    Support::CReporter reporter([&] { return reports++ < patience; });
    const HRESULT result = Navigate(&reporter);
    EXPECT_EQ(device.sessions, 0);
    if (result == S_OK) break;
    ASSERT_EQ(result, Error_Cancelled) << patience;
    ++cancellations;
  }
  // Keeps the loop from passing trivially, as it would if the client hardly ever reported.
  EXPECT_GT(cancellations, 6);

  params.SetReadStatusCallback([](const void*, ULONG, void*) { throw 1; });
  EXPECT_THROW(Navigate(), int);
}

TEST_F(HTTPClient, WaitsOutItsOpenTimeoutAcrossTheWrapOfTheTickCount) {
  // The tick count wraps after 256 ms, during the second pause. A deadline of start plus 1000
  // would come out as 744, and comparing it directly with the current count would end the wait at
  // once.
  DWORD now = 0xFFFFFF00;
  std::vector<DWORD> pauses;
  const auto ticks = SIM_REDIRECT(nullptr, GetTickCount, [&](auto) { return now; });
  const auto sleeps =
      SIM_REDIRECT(nullptr, Sleep, [&](auto, DWORD time) { now += pauses.emplace_back(time); });
  device.openResult = IOError_ChannelLocked;

  EXPECT_EQ(client->OpenSession(nullptr, 0), Error_ChannelBusy);
  // A timeout of 0 means a single attempt without any pause.
  EXPECT_THAT(pauses, IsEmpty());
  EXPECT_EQ(client->OpenSession(nullptr, 1000), Error_ChannelBusy);
  // Five pauses of 200 add up to the timeout of 1000.
  EXPECT_THAT(pauses, ElementsAre(200, 200, 200, 200, 200));
  Support::CReporter refusing([] { return false; });
  EXPECT_EQ(client->OpenSession(&refusing, 1000), Error_Cancelled);
}

TEST_F(HTTPClient, LetsAConnectionThatHandlesHTTPInstallTheResponse) {
  // The connection carries out the request itself and puts the response into the client, which
  // must then write nothing.
  device.ownHTTP = [](IHTTPClient* client) {
    dynamic_cast<CHTTPClient&>(*client).SetHeaders("HTTP/1.1 201 Created\r\nContent-Type: a/b\r\n\r\n");
    dynamic_cast<CHTTPClient&>(*client).SetContent("body");
    return S_OK;
  };
  ASSERT_EQ(Navigate(), S_OK);
  EXPECT_THAT(device.writes, IsEmpty());
  EXPECT_EQ(client->GetStatusCode(), 201u);
  EXPECT_STREQ(client->GetContentType(), L"a/b");
  EXPECT_EQ(client->GetContent(), "body");
  // The installed headers give no length, so the 4 comes from the body.
  EXPECT_EQ(client->GetContentLength(), 4u);

  // Without a buffer of the caller's, the body is kept and the reader hears of it all the same.
  std::string heard;
  params.SetReadContentParam(&heard);
  params.SetReadContentCallback([](ContentBuffer* piece, void* param) {
    static_cast<std::string*>(param)->append(reinterpret_cast<const char*>(piece->pBuffer), piece->bytes);
    return true;
  });
  ASSERT_EQ(Navigate(), S_OK);
  EXPECT_EQ(client->GetContent(), "body");
  EXPECT_EQ(heard, "body");

  device.ownHTTP = [](IHTTPClient*) { return IOError_Timeout; };
  // A timeout from the connection's own handling is reported as a general failure, unlike one from
  // a write, which gives Error_Timeout.
  EXPECT_EQ(Navigate(), Error_Fail);
}

void EchoTarget(const Sim::Request& request, Sim::IReply& reply) {
  reply.Send({.body = request.target});
}

void ExpectOwnAnswers(IHTTPClient& client, const std::string& target) {
  for (int round = 0; round < 8; ++round) {
    // Held until the content has been compared, because the response lives in the client and
    // another thread's Navigate on it would replace it.
    const auto lock = HoldExchangeLock(client);
    ASSERT_EQ(client.Navigate(std::wstring(target.begin(), target.end()), HTTPRequestMethod::Get, nullptr),
              S_OK);
    // Gives the other thread time to overwrite the response, should the lock not keep it out.
    Sleep(20);
    ASSERT_EQ(client.GetContent(), target);
  }
}

TEST(SharedConnection, GivesEveryThreadItsOwnResponse) {
  const Sim::CFastClock clock;
  const Sim::CChannel channel(EchoTarget);
  const auto connection = Support::ConnectionTo(channel);
  const auto shared = CreateHTTPClient(connection.get());
  // A second client on the same connection: exchanges must be kept apart between clients too, not
  // just between threads that share one.
  const auto other = CreateHTTPClient(connection.get());

  // A writer that is slow to turn to its response gives the others every chance to take it.
  const auto writes = SIM_REDIRECT(nullptr, WriteFile, [](auto real, auto... arguments) {
    const BOOL result = real(arguments...);
    // Sleep may change the last error, and the caller needs the one from WriteFile to tell a
    // pending overlapped write from a failed one.
    const DWORD error = GetLastError();
    Sleep(300);
    SetLastError(error);
    return result;
  });
  std::thread first([&] { ExpectOwnAnswers(*shared, "/first"); });
  std::thread second([&] { ExpectOwnAnswers(*shared, "/second"); });
  ExpectOwnAnswers(*other, "/third");
  first.join();
  second.join();
}

}  // namespace
}  // namespace RkIOStack
