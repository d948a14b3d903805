/*
 * Exercises opening, closing, reading and writing on a connection whose simulated device echoes
 * the target of each request, so the bytes read tell which request they answer. Link opens the
 * connection on construction and keeps the outcome of the last transfer for the test to look at.
 * Conditions that the channel cannot easily produce, such as empty packets or a cancel that comes
 * too late, are made by redirecting system calls while a local object lives. The last tests turn
 * to the log, the masking of credentials and the mapping of result codes.
 */
#include <gmock/gmock.h>

#include <thread>

#include "foundation/utils/results.h"
#include "sim/system/fastclock.h"
#include "tests/iostack/helpers.h"
#include "tests/support/logcapture.h"

namespace RkIOStack {
namespace {

using Support::CReporter;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

void EchoTarget(const Sim::Request& request, Sim::IReply& reply) {
  reply.SendRaw(request.target);
}

// An open connection to a device that answers each request with its target.
struct Link {
  explicit Link(std::wstring path = Sim::CChannel::UniquePath()) : channel(EchoTarget, std::move(path)) {
    EXPECT_EQ(connection->Open(nullptr), S_OK);
  }

  HRESULT Write(std::string_view bytes, RkUtils::IProgressSink* progress = nullptr) {
    return connection->Write(bytes.data(), ULONG(bytes.size()), &count, progress);
  }
  HRESULT Ask(const std::string& target) { return Write("GET " + target + " HTTP/1.1\r\n\r\n"); }
  HRESULT Read(ULONG size = 4096, RkUtils::IProgressSink* progress = nullptr) {
    // The filler marks bytes that the read did not deliver. The log test searches for "/a#" to
    // find out whether more than the received count was logged.
    received.assign(size, '#');
    const HRESULT result = connection->Read(received.data(), size, &count, progress);
    received.resize(count);
    return result;
  }

  // Declared before the connection, which is made from its path and is therefore also destroyed
  // before it.
  Sim::CChannel channel;
  const RefPtr<IDeviceConnection> connection = Support::ConnectionTo(channel);
  std::string received;
  ULONG count = 0;
};

TEST(Connection, StaysOpenUntilItsLastSessionEnds) {
  Link link;
  // Link has already opened the connection once, so this is the second session and the first Close
  // below must leave the device open.
  ASSERT_EQ(link.connection->Open(nullptr), S_OK);
  EXPECT_EQ(link.connection->Close(), S_OK);
  ASSERT_EQ(link.Ask("/a"), S_OK);
  ASSERT_EQ(link.Read(), S_OK);
  EXPECT_EQ(link.received, "/a");

  EXPECT_EQ(link.connection->Close(), S_OK);
  EXPECT_FALSE(link.connection->IsOpen());
  EXPECT_EQ(link.Read(), IOError_Fail);
  CReporter refusing([] { return false; });
  EXPECT_EQ(link.Write("/b", &refusing), IOError_Aborted);

  // One close too many is not held against the next session.
  EXPECT_EQ(link.connection->Close(), S_OK);
  ASSERT_EQ(link.connection->Open(nullptr), S_OK);
  EXPECT_TRUE(link.connection->IsOpen());
}

TEST(Connection, WaitsInSlicesAndPausesOnlyBeforeCancellingARead) {
  Link link;
  link.connection->SetReadTimeout(2005);
  link.connection->SetWriteTimeout(1005);

  // Time passes only in the waits for this transfer. A read of the idle pipe also stands in for a write that
  // the device does not take.
  char byte = 0;
  HANDLE transfer = nullptr;
  // start also stands in for WriteFile, where its real argument would be the write function, so
  // the genuine ReadFile has to be fetched separately.
  const auto realRead =
      reinterpret_cast<decltype(&ReadFile)>(Sim::CImportRedirect::Target(nullptr, "ReadFile"));
  const auto start = [&](auto real, HANDLE file, auto* bytes, DWORD size, DWORD* count,
                         OVERLAPPED* overlapped) {
    if (bytes != &byte) return real(file, bytes, size, count, overlapped);
    // The event of the overlapped structure identifies the waits that belong to this transfer;
    // waits on other objects go through untouched.
    transfer = overlapped->hEvent;
    return realRead(file, &byte, 1, count, overlapped);
  };
  const auto reads = SIM_REDIRECT(nullptr, ReadFile, start);
  const auto writes = SIM_REDIRECT(nullptr, WriteFile, start);

  DWORD now = 0;
  std::vector<DWORD> slices, pauses;
  const auto ticks = SIM_REDIRECT(nullptr, GetTickCount, [&](auto) { return now; });
  const auto sleeps = SIM_REDIRECT(nullptr, Sleep, [&](auto, DWORD time) {
    if (time > 1) pauses.push_back(time);
  });
  const auto waits =
      SIM_REDIRECT(nullptr, WaitForSingleObject, [&](auto real, HANDLE object, DWORD time) -> DWORD {
        if (object != transfer) return real(object, time);
        // Each wait moves the clock by exactly its own length and reports a timeout, so the slices
        // show how the timeout was divided up.
        now += slices.emplace_back(time);
        return WAIT_TIMEOUT;
      });

  EXPECT_EQ(link.connection->Read(&byte, 1, &link.count, nullptr), IOError_Timeout);
  // After two slices, 5 of the 2005 ms remain, and the last wait is 10. The write below has 5 of
  // 1005 left and waits 6. Neither gives up before its timeout has passed.
  EXPECT_THAT(slices, ElementsAre(1000, 1000, 10));
  EXPECT_THAT(pauses, ElementsAre(100));

  slices.clear();
  EXPECT_EQ(link.Write({&byte, 1}), IOError_Timeout);
  EXPECT_THAT(slices, ElementsAre(1000, 6));
  // The list was not cleared after the read, so the single entry shows that the write added no
  // pause of its own.
  EXPECT_THAT(pauses, ElementsAre(100));
}

TEST(Connection, RepeatsAReadThatBringsNothing) {
  Link link;
  char buffer[8];
  int emptyPackets = 3;
  const auto reads = SIM_REDIRECT(
      nullptr, ReadFile,
      [&](auto real, HANDLE file, void* into, DWORD size, DWORD* count, OVERLAPPED* overlapped) -> BOOL {
        // Testing the buffer first keeps other reads from using up the counter. Three reads of
        // this buffer succeed with 0 bytes, and the fourth goes to the pipe and brings the 2 bytes
        // of "/a".
        if (into != buffer || emptyPackets-- <= 0) return real(file, into, size, count, overlapped);
        *count = 0;
        return TRUE;
      });
  link.Ask("/a");
  EXPECT_EQ(link.connection->Read(buffer, sizeof buffer, &link.count, nullptr), S_OK);
  EXPECT_EQ(link.count, 2u);

  // From here on practically every read comes back empty, so the limit of 20 ms has to end the
  // repetition.
  emptyPackets = INT_MAX;
  EXPECT_EQ(link.connection->ReadWithin(20, buffer, sizeof buffer, &link.count, nullptr), IOError_Timeout);
  link.channel.Unplug();
}

TEST(Connection, StopsOnTheReportersWordAndRemainsUsable) {
  Link link;
  link.connection->SetReadTimeout(INFINITE);
  link.connection->SetReadWaitInterval(10);
  int patience = 3;
  // The answers are true, true, false as patience falls to 2, 1 and 0, so the read stops at the
  // third report. The write after it is refused at its first report, with patience at -1.
  CReporter reporter([&] { return --patience > 0; });
  EXPECT_EQ(link.Read(16, &reporter), IOError_Aborted);
  EXPECT_EQ(link.Write("GET /never HTTP/1.1\r\n\r\n", &reporter), IOError_Aborted);

  CReporter throwing([&] { return ++patience == 100 ? throw 1 : true; });
  // The next report raises this to 100 and throws, in the middle of the read.
  patience = 99;
  EXPECT_THROW(link.Read(16, &throwing), int);

  // Neither read is still pending, or it would take this answer.
  EXPECT_TRUE(link.connection->IsOpen());
  link.Ask("/a");
  ASSERT_EQ(link.Read(), S_OK);
  EXPECT_EQ(link.received, "/a");
}

TEST(Connection, WaitsForAReadThatACancelComesTooLateFor) {
  Link link;
  link.connection->SetReadTimeout(10);
  link.channel.Strike({}, Sim::Trouble::Late(200));
  {
    // Instead of cancelling, this sends the request, so the read completes with data after its
    // timeout has run out. Read must wait for that completion and deliver the bytes; otherwise the
    // answer would be lost and the transfer would still own the buffer.
    const auto cancels = SIM_REDIRECT(nullptr, CancelIo, [&](auto, HANDLE) -> BOOL {
      ULONG count = 0;
      const std::string_view request = "GET /late HTTP/1.1\r\n\r\n";
      return SUCCEEDED(link.connection->Write(request.data(), ULONG(request.size()), &count, nullptr));
    });
    EXPECT_EQ(link.Read(), S_OK);
  }
  EXPECT_EQ(link.received, "/late");
}

TEST(Connection, KeepsWhatATimedOutReadHadAlreadyReceived) {
  Link link;
  link.connection->SetReadTimeout(10);
  // A pipe never ends a read like this, but a USB transfer that is cancelled between two packets does.
  const auto results = SIM_REDIRECT(
      nullptr, GetOverlappedResult,
      [self = GetCurrentThreadId()](auto real, HANDLE file, OVERLAPPED* overlapped, DWORD* count, BOOL wait) {
        const BOOL succeeded = real(file, overlapped, count, wait);
        // The count alone must turn the timed-out read into a success. Calls on other threads keep
        // their true count, since the simulated device may be using the same function.
        if (GetCurrentThreadId() == self) *count = 512;
        return succeeded;
      });
  EXPECT_EQ(link.Read(), S_OK);
  EXPECT_EQ(link.count, 512u);
  link.channel.Unplug();
}

TEST(Connection, ReopensADeviceThatHasFailedAndKeepsItsSessions) {
  Link link;
  ASSERT_EQ(link.connection->Open(nullptr), S_OK);
  link.channel.Unplug();
  EXPECT_EQ(link.Read(), IOError_Fail);
  // A failed Open must not count as a session. Two are open here; the Close below leaves one, the
  // next Open and Close return to one, and the final Close reaches zero. Had this attempt been
  // counted, the connection would still be open at the end.
  EXPECT_EQ(link.connection->Open(nullptr), IOError_Fail);
  link.connection->Close();
  link.channel.Plug();

  ASSERT_EQ(link.connection->Open(nullptr), S_OK);
  link.connection->Close();
  link.Ask("/back");
  ASSERT_EQ(link.Read(), S_OK);
  EXPECT_EQ(link.received, "/back");
  link.connection->Close();
  EXPECT_FALSE(link.connection->IsOpen());
}

TEST(Connection, ClosingEndsAnotherThreadsRead) {
  Link link;
  link.connection->SetReadTimeout(INFINITE);
  link.connection->SetReadWaitInterval(10);
  const RkUtils::CEvent pending(RkUtils::EventReset::Manual);
  CReporter reporter([&] { return pending.Set(), true; });
  // With an infinite timeout and a reporter that always agrees, only the Close on the main thread
  // can end this read.
  std::thread reader([&] { EXPECT_EQ(link.Read(16, &reporter), IOError_Fail); });
  // The event is set from a progress report, so the close comes only after the reader has entered
  // its read.
  pending.Wait();
  link.connection->Close();
  reader.join();
}

TEST(Connection, ReadsAheadOnAPrintingInterfaceOnly) {
  const std::string answer = "/" + std::string(299, 'x');
  const auto deviceReadsFor = [&](const std::wstring& suffix) {
    Link link(Sim::CChannel::UniquePath() + suffix);
    std::vector<DWORD> sizes;
    const DWORD self = GetCurrentThreadId();
    const auto reads = SIM_REDIRECT(
        nullptr, ReadFile,
        [&](auto real, HANDLE file, void* into, DWORD size, DWORD* count, OVERLAPPED* overlapped) {
          // Only this thread's reads are the connection's; the simulated device may read on
          // threads of its own.
          if (GetCurrentThreadId() == self) sizes.push_back(size);
          return real(file, into, size, count, overlapped);
        });
    link.Ask(answer);
    link.Ask("/next");
    std::string all;
    // The answer is 300 bytes long: two reads take 100 each, the third gets the remaining 100
    // despite asking for 4096, and the fourth gets "/next".
    for (const ULONG size : {100, 100, 4096, 4096}) {
      EXPECT_EQ(link.Read(size), S_OK);
      all += link.received;
    }
    EXPECT_EQ(all, answer + "/next");
    link.channel.Unplug();
    return sizes;
  };

  // Reading ahead, one device read of 2048 takes in the whole answer and serves the first three
  // calls; only the fourth goes to the device again. Without it, each call reaches the device with
  // its own size.
  EXPECT_THAT(deviceReadsFor(L"#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"), ElementsAre(2048, 4096));
  EXPECT_THAT(deviceReadsFor(L"#{6bdd1fc6-810f-11d0-bec7-08002be2092f}"), ElementsAre(100, 100, 4096, 4096));
}

TEST(Connection, LogsOnlyTheBytesThatMovedAndNoCredentials) {
  const Support::CLogCapture log;
  Link link;
  const std::string_view request = "GET /a HTTP/1.1\r\nAuthorization: Basic c2VjcmV0\r\nHOST: \r\n\r\nBEYOND";
  // BEYOND lies directly behind the written bytes in memory, so it would appear in the log if the
  // length were ignored.
  link.Write(request.substr(0, request.find("BEYOND")));
  link.Read(16);

  const std::string text = log.Text();
  // The whole value is masked, the word Basic included.
  EXPECT_THAT(text, HasSubstr("Authorization: **************"));
  EXPECT_THAT(text, HasSubstr("HOST: "));
  for (const char* hidden : {"c2VjcmV0", "BEYOND", "/a#"}) EXPECT_THAT(text, Not(HasSubstr(hidden)));
}

TEST(SecretMask, HidesTheValueWhereverWritesEnd) {
  const std::string_view request = "GET / HTTP/1.1\r\nauthorization: Basic qqqq\r\nHOST: \r\n\r\n";
  // Every split is tried, from single bytes to the request in one piece, so the mask must remember
  // between calls whether it is inside the header's name or its value.
  for (size_t step = 1; step <= request.size(); ++step) {
    CSecretMask mask;
    std::string logged;
    // Apply is given everything that is left along with the number of bytes to take, as when a
    // write moves less than it was offered.
    for (auto rest = request; !rest.empty(); rest.remove_prefix(std::min(step, rest.size()))) {
      logged += mask.Apply(rest, std::min(step, rest.size()));
    }
    // The letter q occurs nowhere in the request except in the secret, so a single one in the log
    // is a leak.
    EXPECT_EQ(logged.find('q'), logged.npos) << step;
    // Masking has to stop at the line end, leaving the next header readable.
    EXPECT_TRUE(logged.ends_with("*\r\nHOST: \r\n\r\n")) << step;
  }
}

TEST(Connection, MapsTheDeviceManagersResults) {
  // S_FALSE is a success code by the SUCCEEDED macro, yet it maps to a failure here.
  const std::pair<HRESULT, HRESULT> cases[] = {
      {S_OK, S_OK},
      {DMError_DeviceRejected, IOError_DeviceUnavailable},
      {DMError_DeviceNotExist, IOError_DeviceUnavailable},
      {DMError_NoInterface, IOError_Fail},
      {Error_Cancelled, IOError_Aborted},
      {E_FAIL, IOError_Fail},
      {S_FALSE, IOError_Fail},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(CIOCommon::MapDeviceManagerError(from), to) << from;
}

}  // namespace
}  // namespace RkIOStack
