#include <gmock/gmock.h>

#include <atomic>
#include <charconv>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "iostack/bufferedhttptransaction.h"
#include "iostack/httpnavigateparams.h"
#include "sim/system/fastclock.h"
#include "tests/iostack/helpers.h"
#include "tests/iostack/scriptedconnection.h"
#include "tests/support/logcapture.h"

namespace RkIOStack {
namespace {

constexpr size_t kBuffer = CBufferedHTTPTransaction::kBufferSize;
constexpr size_t kRing = kBuffer * CBufferedHTTPTransaction::kBufferCount;

class BufferedTransaction : public testing::Test {
protected:
  void Start(Sim::RequestHandler serve) {
    transaction.reset();
    handler = &handlers.emplace_back(std::move(serve));
    params = {};
    params.SetURI(L"/page");
    transaction = std::make_unique<CBufferedHTTPTransaction>();
    ASSERT_EQ(transaction->Initialize(connection.get()), S_OK);
    ASSERT_EQ(transaction->StartTransaction(&params), S_OK);
  }

  void Start(const Sim::Response& response) {
    Start([response](const Sim::Request&, Sim::IReply& reply) { reply.Send(response); });
  }

  // A page that goes on until a PUT cancels it.
  void StartEndlessPage() {
    Start([this, piece = Support::Pattern(kBuffer)](const Sim::Request& request, Sim::IReply& reply) {
      if (request.method == "PUT") return cancelled = true, reply.Send({.status = 202});
      reply.Begin(200, {}, std::nullopt);
      for (size_t sent = kBuffer; !cancelled && reply.Write(piece) && reply.Flush(); sent += kBuffer) {
        if (sent == kRing - kBuffer) ringAlmostFull.Set();
      }
    });
    ringAlmostFull.Wait();
  }

  // Asks for the job's end through another client on the same connection, while the page is being read.
  RefPtr<IHTTPClient> CancelJob() {
    auto client = CreateHTTPClient(connection.get());
    CHTTPNavigateParams cancel;
    cancel.SetURI(L"/job");
    cancel.SetHTTPRequestMethod(HTTPRequestMethod::Put);
    cancel.SetFlags(kNavigateNoDrain);
    EXPECT_EQ(client->Navigate(&cancel, nullptr), S_OK);
    return client;
  }

  // Reads until the result is no longer S_OK, and gives that.
  HRESULT ReadAll(size_t readSize = 50000) {
    page.clear();
    std::string piece(readSize, '\0');
    ULONG count = 0;
    HRESULT result;
    while ((result = transaction->ReadData(piece.data(), ULONG(piece.size()), &count)) == S_OK) {
      page.append(piece, 0, count);
    }
    EXPECT_EQ(count, 0u);
    return result;
  }

  Sim::CFastClock clock;
  std::atomic<bool> cancelled = false;
  const RkUtils::CEvent ringAlmostFull{RkUtils::EventReset::Manual};
  // An earlier handler may still be sending while the next one is set.
  std::list<Sim::RequestHandler> handlers;
  std::atomic<Sim::RequestHandler*> handler;
  Sim::CChannel channel{[this](auto& request, auto& reply) { (*handler)(request, reply); }};
  const RefPtr<IDeviceConnection> connection = Support::ConnectionTo(channel);
  CHTTPNavigateParams params;
  std::unique_ptr<CBufferedHTTPTransaction> transaction;
  std::string page;
};

// Reads of less than a buffer, and reads that end inside one, which wait for the buffer that holds their end.
TEST_F(BufferedTransaction, DeliversEveryByteOfBodiesOfAnySize) {
  for (const size_t size : {size_t(0), size_t(10), kBuffer, kBuffer + 1, kRing, 3 * kRing + 7}) {
    for (const bool chunked : {false, true}) {
      for (const size_t readSize : {size_t(50000), 3 * kBuffer / 2}) {
        SCOPED_TRACE(std::to_string(size) + (chunked ? " chunked" : "") + " read " +
                     std::to_string(readSize));
        const std::string body = Support::Pattern(size);
        Start([=](const Sim::Request&, Sim::IReply& reply) {
          reply.Begin(200, {}, chunked ? std::nullopt : std::optional(size));
          reply.Write(body);
        });
        EXPECT_EQ(ReadAll(readSize), S_FALSE);
        EXPECT_TRUE(page == body);
        EXPECT_EQ(ReadAll(readSize), S_FALSE);
        EXPECT_TRUE(transaction->IsComplete());
      }
    }
  }
}

TEST_F(BufferedTransaction, GivesTheFullBuffersOfABrokenPageAndThenTheFailure) {
  const std::string body = Support::Pattern(3 * kBuffer);
  for (const auto& trouble :
       {Sim::Trouble::CutShort(2 * kBuffer + 500), Sim::Trouble::Unplugged(2 * kBuffer + 500)}) {
    channel.Strike({}, trouble);
    Start({.body = body});
    EXPECT_EQ(ReadAll(), Error_IO_Read_Fail);
    EXPECT_TRUE(page == body.substr(0, 2 * kBuffer));
  }
}

TEST_F(BufferedTransaction, ServesReadsThatAreLargerThanTheRingOrThanWhatIsLeft) {
  const std::string body = Support::Pattern(2 * kRing + 7);
  Start({.body = body});
  EXPECT_EQ(ReadAll(3 * kRing), S_FALSE);
  EXPECT_TRUE(page == body);

  channel.Strike({}, Sim::Trouble::CutShort(2 * kBuffer + 500));
  Start({.body = body});
  EXPECT_EQ(ReadAll(3 * kRing), Error_IO_Read_Fail);
  EXPECT_TRUE(page == body.substr(0, 2 * kBuffer));
}

TEST_F(BufferedTransaction, DoesNotTakeAnUnplugForTheEndOfAPageWithoutALength) {
  channel.Strike({}, Sim::Trouble::Unplugged(22));
  Start([](const Sim::Request&, Sim::IReply& reply) { reply.SendRaw("HTTP/1.1 200 OK\r\n\r\npixels"); });
  EXPECT_EQ(ReadAll(), Error_IO_Read_Fail);
}

TEST_F(BufferedTransaction, TakesOnlyTheBodyOfASuccessForAPage) {
  for (const int status : {102, 304, 401, 404, 503}) {
    Start({.status = status, .body = std::string(kBuffer + 1, 'x')});
    EXPECT_EQ(ReadAll(), MakeHTTPStatusResult(status));
    EXPECT_EQ(page.size(), 0u) << status;
  }

  Start([](const Sim::Request& request, Sim::IReply& reply) {
    if (request.Header("Authorization")) return reply.Send({.status = 206, .body = "pixels"});
    reply.Send({.status = 401, .headers = {{"WWW-Authenticate", "Basic realm=x"}}, .body = "refused"});
  });
  EXPECT_EQ(ReadAll(), S_FALSE);
  EXPECT_EQ(page, "pixels");
}

TEST_F(BufferedTransaction, CancelsAWorkerThatWaitsForRoom) {
  StartEndlessPage();
  Sleep(1000);
  EXPECT_FALSE(transaction->IsComplete());
  EXPECT_EQ(transaction->CancelTransaction(), S_OK);
  EXPECT_TRUE(transaction->IsComplete());
  EXPECT_EQ(ReadAll(), Error_Cancelled);
  EXPECT_LE(page.size(), kRing);
}

TEST_F(BufferedTransaction, DiscardsTheRestWhileAnotherClientCancelsTheJob) {
  StartEndlessPage();
  Sleep(1000);
  transaction->DiscardRemainder();
  ULONG count = 1;
  EXPECT_EQ(transaction->ReadData(nullptr, 100, &count), S_OK);
  EXPECT_EQ(count, 0u);

  EXPECT_EQ(CancelJob()->GetStatusCode(), 202u);
  EXPECT_EQ(transaction->CancelTransaction(), S_OK);
}

// How the page that a cancel ends comes to its end: with or without the line end after its last chunk, which
// its reader leaves unread, and in a transfer of its own or in one with the cancel's answer.
struct PageEnd {
  bool lastLineEnd;
  bool joinsNext;
};

class CancelledPage : public BufferedTransaction, public testing::WithParamInterface<PageEnd> {};

INSTANTIATE_TEST_SUITE_P(Ending, CancelledPage,
                         testing::Values(PageEnd{false, false}, PageEnd{false, true}, PageEnd{true, false},
                                         PageEnd{true, true}),
                         [](const auto& info) {
                           return std::string(info.param.lastLineEnd ? "With" : "Without") + "LastLineEnd" +
                                  (info.param.joinsNext ? "JoinedToTheAnswer" : "Apart");
                         });

TEST_P(CancelledPage, GivesTheCancellerItsAnswerWithNothingOfThePage) {
  const Support::CLogCapture log(RkLogging::LogFlag::kError);
  const auto end = [sent = GetParam().lastLineEnd](std::string& bytes) {
    if (!sent && bytes == "0\r\n\r\n") bytes = "0\r\n";
  };
  channel.Strike({.method = "GET"}, {.alter = end, .joinsNext = GetParam().joinsNext});
  StartEndlessPage();
  transaction->DiscardRemainder();

  const auto client = CancelJob();
  EXPECT_THAT(std::string(client->GetHeader()), testing::StartsWith("HTTP/1.1 202 Other\r\n"));
  EXPECT_EQ(client->GetStatusCode(), 202u);
  EXPECT_TRUE(transaction->WaitUntilComplete(60000));
  EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("(##)")));
}

TEST_F(BufferedTransaction, KeepsThePageWhenItsOwnerAsksTheDeviceSomethingHalfWayThrough) {
  const std::string body = Support::Pattern(2 * kRing);
  Start({.body = body});
  ASSERT_TRUE(channel.WaitForRequests(1));

  const auto client = CreateHTTPClient(connection.get());
  EXPECT_EQ(client->Navigate(L"/status", HTTPRequestMethod::Get, nullptr), Error_ChannelBusy);
  EXPECT_EQ(ReadAll(), S_FALSE);
  EXPECT_TRUE(page == body);
}

TEST_F(BufferedTransaction, MakesOtherRequestsWaitForASlowPageUnlessTheyAreCancelled) {
  channel.Strike({}, Sim::Trouble::Late(50000));
  Start([](const Sim::Request& request, Sim::IReply& reply) { reply.Send({.body = request.target}); });
  ASSERT_TRUE(channel.WaitForRequests(1));

  const auto client = CreateHTTPClient(connection.get());
  Support::CReporter impatient([this, start = clock.Now()] { return clock.Now() - start < 2000; });
  EXPECT_EQ(client->Navigate(L"/status", HTTPRequestMethod::Get, &impatient), Error_Cancelled);
  EXPECT_FALSE(transaction->IsComplete());

  EXPECT_EQ(client->Navigate(L"/status", HTTPRequestMethod::Get, nullptr), S_OK);
  EXPECT_EQ(client->GetContent(), "/status");
  EXPECT_EQ(ReadAll(), S_FALSE);
  EXPECT_EQ(page, "/page");
}

TEST_F(BufferedTransaction, OutlastsAWorkerThatIsStuckInARead) {
  connection->SetReadTimeout(INFINITE);
  Start([](const Sim::Request&, Sim::IReply&) {});
  ASSERT_TRUE(channel.WaitForRequests(1));
  transaction.reset();
  EXPECT_FALSE(connection->IsOpen());
  EXPECT_EQ(params.GetContentBuffer(), nullptr);
}

TEST_F(BufferedTransaction, DoesNothingWithoutWhatItNeeds) {
  CBufferedHTTPTransaction idle;
  ULONG count = 0;
  EXPECT_EQ(idle.Initialize(nullptr), E_FAIL);
  {
    const auto failing = SIM_FAIL(nullptr, CreateSemaphoreW, nullptr, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(idle.Initialize(connection.get()), E_FAIL);
  }
  EXPECT_EQ(idle.StartTransaction(&params), E_FAIL);

  ASSERT_EQ(idle.Initialize(connection.get()), S_OK);
  EXPECT_EQ(idle.StartTransaction(nullptr), E_FAIL);
  EXPECT_EQ(idle.ReadData(nullptr, 1, &count), E_FAIL);
  EXPECT_EQ(idle.CancelTransaction(), E_FAIL);
  EXPECT_FALSE(idle.IsComplete());
}

std::string Hexadecimal(size_t value) {
  char digits[2 * sizeof value];
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr};
}

std::string Chunk(std::string_view data) {
  return Hexadecimal(data.size()) + "\r\n" + std::string(data) + "\r\n";
}

// A page from a device that plays from memory, in pieces of the given sizes, read while it arrives.
class ScriptedPage {
public:
  ScriptedPage(
      std::string answer, std::function<size_t()> pieceSize = [] { return SIZE_MAX; }) {
    device.answers = {std::move(answer)};
    device.pieceSize = std::move(pieceSize);
    params.SetURI(L"/page");
    params.SetFlags(kNavigateNoDrain);
    EXPECT_EQ(transaction.Initialize(&device), S_OK);
    EXPECT_EQ(transaction.StartTransaction(&params), S_OK);
  }

  // Reads until the result is no longer S_OK, or until `atMost` bytes have come, and gives that.
  HRESULT Read(size_t atMost = SIZE_MAX) {
    std::string piece(50000, '\0');
    ULONG count = 0;
    HRESULT result = S_OK;
    while (bytes.size() < atMost &&
           (result = transaction.ReadData(piece.data(), ULONG(piece.size()), &count)) == S_OK) {
      bytes.append(piece, 0, count);
    }
    return result;
  }

  Support::CScriptedConnection device;
  CHTTPNavigateParams params;
  CBufferedHTTPTransaction transaction;
  std::string bytes;
};

const std::string kChunkedHeader = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

std::string WithLength(std::string_view body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

TEST(ScriptedPage, AsksForAllTheRoomThatTheRingHas) {
  const std::string body = Support::Pattern(3 * kBuffer + 10);
  ScriptedPage page(WithLength(body));
  EXPECT_EQ(page.Read(), S_FALSE);
  EXPECT_TRUE(page.bytes == body);
  // The header with the start of the body, then the rest at once.
  EXPECT_EQ(page.device.reads.size(), 2u);
}

// Bodies and chunks that end at the end of a buffer, just before it and just after it, and at the end of the
// ring, where no read runs on; reads cut anywhere.
TEST(ScriptedPage, KeepsEveryByteWhereverChunksAndReadsEnd) {
  const std::string body = Support::Pattern(2 * kRing + 3);
  for (const size_t end : {kBuffer - 1, kBuffer, kBuffer + 1, kRing - 1, kRing, kRing + 1}) {
    const std::string head = body.substr(0, end), rest = body.substr(end);
    for (const size_t piece : {kBuffer - 1, kBuffer, kBuffer + 1, size_t(4093)}) {
      SCOPED_TRACE(std::to_string(end) + " in pieces of " + std::to_string(piece));
      ScriptedPage chunked(kChunkedHeader + Chunk(head) + Chunk(rest) + "0\r\n\r\n", [=] { return piece; });
      EXPECT_EQ(chunked.Read(), S_FALSE);
      EXPECT_TRUE(chunked.bytes == body);

      ScriptedPage sized(WithLength(head), [=] { return piece; });
      EXPECT_EQ(sized.Read(), S_FALSE);
      EXPECT_TRUE(sized.bytes == head);
    }
  }
}

// The worker holds several buffers by then, and may be reading into them.
TEST(ScriptedPage, DropsOrStopsTheRestHalfWayThrough) {
  const std::string data = Support::Pattern(0x8000);
  const auto isPage = [&](const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != data[i % data.size()]) return false;
    }
    return true;
  };
  for (const bool discard : {true, false}) {
    SCOPED_TRACE(discard ? "discarded" : "cancelled");
    ScriptedPage page(kChunkedHeader, [] { return kBuffer / 3; });
    page.device.refrain = Chunk(data);
    EXPECT_EQ(page.Read(3 * kBuffer), S_OK);
    if (discard) {
      page.transaction.DiscardRemainder();
      ULONG count = 1;
      EXPECT_EQ(page.transaction.ReadData(nullptr, 100, &count), S_OK);
      EXPECT_EQ(count, 0u);
      EXPECT_FALSE(page.transaction.IsComplete());
    }
    EXPECT_EQ(page.transaction.CancelTransaction(), S_OK);
    if (!discard) {
      EXPECT_EQ(page.Read(), Error_Cancelled);
    }
    EXPECT_TRUE(isPage(page.bytes));
    EXPECT_LE(page.bytes.size(), 3 * kBuffer + kRing);
  }
}

// Runs a transaction to its end, with a device that starts a response and never ends it.
HRESULT TransferEndlessBody(const std::string& header, bool discard) {
  Support::CScriptedConnection device;
  device.answers = {header};
  CHTTPNavigateParams params;
  params.SetURI(L"/page");
  params.SetFlags(kNavigateNoDrain);
  device.refrain.assign(kBuffer, 'x');

  CBufferedHTTPTransaction transaction;
  EXPECT_EQ(transaction.Initialize(&device), S_OK);
  EXPECT_EQ(transaction.StartTransaction(&params), S_OK);
  if (discard) transaction.DiscardRemainder();
  while (!transaction.IsComplete()) Sleep(10);
  ULONG count = 0;
  return transaction.ReadData(nullptr, 1, &count);
}

TEST(EndlessBody, IsNotDroppedForEver) {
  EXPECT_EQ(TransferEndlessBody("HTTP/1.1 401 Unauthorized\r\n\r\n", false), Error_BufferFull);
  EXPECT_EQ(TransferEndlessBody("HTTP/1.1 200 OK\r\n\r\n", true), S_OK);
}

}  // namespace
}  // namespace RkIOStack
