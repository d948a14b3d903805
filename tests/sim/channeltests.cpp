/*
 * Drives a CChannel from the host's end, through a plain file handle on its path, and checks both
 * the bytes and the read boundaries that come back. Each test gives the channel a handler that
 * answers through IReply, while CHost writes raw HTTP text. Handlers run while the test thread
 * goes on, so what they capture is declared before the channel and outlives it.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "foundation/utils/os/sync.h"
#include "sim/channel/channel.h"

namespace Sim {
namespace {

// A host that shares nothing with the driver: blocking reads and writes of the path.
class CHost {
public:
  explicit CHost(const CChannel& channel)
      : m_pipe(CreateFileW(channel.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr)) {}

  bool IsOpen() const { return bool(m_pipe); }

  bool Write(std::string_view bytes) {
    DWORD count = 0;
    return WriteFile(m_pipe.get(), bytes.data(), DWORD(bytes.size()), &count, nullptr);
  }
  bool Get(const std::string& target) { return Write("GET " + target + " HTTP/1.1\r\n\r\n"); }

  // One read; empty when it fails.
  std::string Read(DWORD size = 4096) {
    std::string bytes(size, '\0');
    DWORD count = 0;
    ReadFile(m_pipe.get(), bytes.data(), size, &count, nullptr);
    return bytes.substr(0, count);
  }

private:
  RkUtils::UniqueHandle m_pipe;
};

void EchoTarget(const Request& request, IReply& reply) {
  reply.SendRaw(request.target);
}

TEST(Channel, ParsesARequestThatArrivesInPiecesAndFramesTheAnswer) {
  CChannel channel([](const Request& request, IReply& reply) {
    reply.Send(
        {.status = 201, .headers = {{"ETag", *request.Query("b")}}, .body = request.body, .chunked = true});
  });
  CHost host(channel);
  // The cuts fall inside a header name and inside the body, whose 16 bytes come as 8 and 8. The
  // chunk size in the answer is that 16 in hexadecimal, 10.
  for (const char* piece :
       {"PUT /x?a=1&b=2 HTTP/1.1\r\ncontent-le", "ngth: 16\r\n\r\n01234567", "89abcdef"}) {
    ASSERT_TRUE(host.Write(piece));
  }

  EXPECT_EQ(host.Read(),
            "HTTP/1.1 201 Created\r\nETag: 2\r\nTransfer-Encoding: chunked\r\n\r\n"
            "10\r\n0123456789abcdef\r\n0\r\n\r\n");
  ASSERT_EQ(channel.Requests().size(), 1u);
  EXPECT_EQ(channel.Requests()[0].Path(), "/x");
}

TEST(Channel, KeepsAnUnsentAnswerForWhoeverOpensItNext) {
  const RkUtils::CEvent closed(RkUtils::EventReset::Manual);
  CChannel channel([&](const Request& request, IReply& reply) {
    closed.Wait();
    EchoTarget(request, reply);
  });
  {
    // This host closes its handle while the handler is still blocked, so the answer is made with
    // nobody there to read it.
    CHost host(channel);
    host.Get("/late");
    ASSERT_TRUE(channel.WaitForRequests(1));
  }
  closed.Set();

  for (int trial = 0; trial < 20; ++trial) ASSERT_TRUE(CHost(channel).IsOpen());
  EXPECT_EQ(CHost(channel).Read(), "/late");
}

TEST(Channel, HandlesARequestWhileAnEarlierAnswerFlowsAndKeepsTheirOrder) {
  std::atomic<bool> cancelled = false;
  CChannel channel([&](const Request& request, IReply& reply) {
    if (request.target == "/cancel") {
      cancelled = true;
      return reply.SendRaw("!");
    }
    do reply.SendRaw(".");
    while (reply.Flush() && !cancelled);
    reply.SendRaw("end");
  });
  CHost host(channel);
  host.Get("/page");
  EXPECT_EQ(host.Read(), ".");
  host.Get("/cancel");

  // How many dots are still to come depends on timing. The first other piece must end /page, and
  // only then may the answer to /cancel follow, though its handler ran in between.
  std::string piece;
  while ((piece = host.Read()) == ".") continue;
  EXPECT_EQ(piece, "end");
  EXPECT_EQ(host.Read(), "!");
}

TEST(Channel, GivesUpALongPollForTheNextRequest) {
  CChannel channel([](const Request& request, IReply& reply) {
    // With no time limit, Hold returns here because /next arrives. The handler then leaves without
    // an answer, so the first read already belongs to /next.
    if (request.target == "/poll" && reply.Hold(nullptr, INFINITE) == HoldResult::Abandoned) return;
    EchoTarget(request, reply);
  });
  CHost host(channel);
  host.Get("/poll");
  host.Get("/next");
  EXPECT_EQ(host.Read(), "/next");
}

TEST(Channel, StrikesOnlyTheChosenRequests) {
  CChannel channel(EchoTarget);
  // Lets one match pass and strikes the second: three /cut requests read as /cut, /c and /cut, so
  // a strike is spent after one use.
  channel.Strike({.targetPrefix = "/cut", .skip = 1}, Trouble::CutShort(2));
  channel.Strike({.targetPrefix = "/silent"}, Trouble::Silent());
  channel.Strike({.targetPrefix = "/pieces"}, Trouble::InPieces(4));
  channel.Strike({.targetPrefix = "/slow"}, Trouble::Late(1, 3));
  channel.Strike({.method = "PUT"}, Trouble::Silent());
  channel.Strike({.targetPrefix = "/junk"}, Trouble::Garbage(1));
  // Pieces of 4 run on into the following answer: /joined gives /joi and then ned/, whose last
  // byte already belongs to /junk.
  channel.Strike({.targetPrefix = "/joined"}, {.pieceSize = 4, .joinsNext = true});
  CHost host(channel);
  for (const char* target : {"/cut", "/cut", "/cut", "/silent", "/pieces", "/slow", "/joined", "/junk"}) {
    host.Get(target);
  }

  for (const char* piece : {"/cut", "/c", "/cut", "/pie", "ces", "/sl", "ow", "/joi", "ned/"}) {
    EXPECT_EQ(host.Read(), piece);
  }
  EXPECT_EQ(host.Read().find("junk"), std::string::npos);
}

TEST(Channel, DropsOffTheBusAndComesBack) {
  std::vector<bool> changes;
  CChannel channel(EchoTarget);
  channel.OnPlugChange([&](bool plugged) { changes.push_back(plugged); });
  channel.Strike({}, Trouble::Unplugged(2));
  CHost before(channel);
  before.Get("/lost");
  EXPECT_EQ(before.Read(), "/l");
  EXPECT_EQ(before.Read(), "");
  // The strike has already unplugged the channel, so this call must not reach the callback again:
  // changes ends with one false and one true.
  channel.Unplug();
  EXPECT_FALSE(CHost(channel).IsOpen());

  channel.Plug();
  EXPECT_FALSE(before.Get("/stale"));
  CHost after(channel);
  after.Get("/fresh");
  EXPECT_EQ(after.Read(), "/fresh");
  EXPECT_EQ(changes, (std::vector{false, true}));
}

}  // namespace
}  // namespace Sim
