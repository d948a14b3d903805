#include <gmock/gmock.h>

#include "iostack/http/contentsink.h"
#include "iostack/httpnavigateparams.h"
#include "iostack/ihttpclient.h"
#include "tests/iostack/helpers.h"
#include "tests/iostack/scriptedconnection.h"
#include "tests/support/logcapture.h"

namespace RkIOStack {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "transfer-encoding: chunked\r\n\r\n";

std::string WithLength(const std::string& length) {
  return kOk + "Content-Length: " + length + "\r\n\r\n";
}

// One exchange in which the device says these bytes: the first `firstPiece` at once, the rest in equal
// pieces.
struct Exchange {
  explicit Exchange(std::string answer, size_t firstPiece = SIZE_MAX, size_t laterPieces = SIZE_MAX) {
    device.answers = {std::move(answer)};
    device.pieceSize = [=]() mutable { return std::exchange(firstPiece, laterPieces); };
    params.SetURI(L"/a");
    params.SetFlags(kNavigateNoDrain);
  }
  HRESULT Run() { return client->Navigate(&params, nullptr); }

  Support::CScriptedConnection device;
  const RefPtr<IHTTPClient> client = CreateHTTPClient(&device);
  CHTTPNavigateParams params;
};

// In the middle of a long answer, where one cut is like the next, only some are tried.
template <class Check>
void ForEveryCut(const std::string& answer, Check check) {
  SCOPED_TRACE(answer.substr(0, 200));
  for (size_t cut = 1; cut <= answer.size() && !testing::Test::HasFailure(); ++cut) {
    const bool deepInside = cut > 128 && cut + 128 < answer.size();
    if (deepInside && cut % 127 != 0) continue;
    SCOPED_TRACE(cut);
    Exchange inTwo(answer, cut), inEqualPieces(answer, cut, cut);
    check(inTwo);
    check(inEqualPieces);
  }
}

TEST(Response, IsTheSameHoweverTheDeviceCutsIt) {
  const std::string filler = Support::Pattern(0xFC8);
  const std::string large = Support::Pattern(0x10000);
  const struct {
    std::string answer;
    ULONG status;
    std::string content;
  } cases[] = {
      {WithLength("5") + "hello", 200, "hello"},
      {WithLength(" +3 bytes") + "hello", 200, "hel"},
      {WithLength("0") + "hello", 200, ""},
      {WithLength("5000") + Support::Pattern(5000), 200, Support::Pattern(5000)},
      {"\r\n" + WithLength("2") + "hi", 200, "hi"},
      {"HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nhi!", 200, "hi"},
      {"HTTP/1.1 100 Continue\r\nContent-Length: 9\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", 204, ""},
      {"HTTP/1.1 100 Continue\r\n\r\n" + kChunked + "2\r\nhi\r\n0\r\n\r\n", 200, "hi"},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno", 404, ""},
      {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\nno", 401, "no"},
      {kChunked + "5\r\nhello\r\n00A;x=y\r\n0123\r\n6789\r\n0\r\n", 200, "hello0123\r\n6789"},
      // The second size line lies across the end of the reader's buffer.
      {kChunked + "fc8\r\n" + filler + "\r\n10\r\n0123456789abcdef\r\n0\r\n\r\n", 200,
       filler + "0123456789abcdef"},
      // Size lines that go on after a start which shows more than the line buffer holds.
      {kChunked + "2\r\nhi\r\n01000;name=value\r\n" + large.substr(0, 0x1000) + "\r\n10000 \r\n" + large +
           "\r\n0\r\n\r\n",
       200, "hi" + large.substr(0, 0x1000) + large},
      {kOk + "Content-Length:1\r\n\r\nhello", 200, "hello"},
      {kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n", 200, "0\r\n"},
  };
  for (const auto& test : cases) {
    ForEveryCut(test.answer, [&](Exchange& exchange) {
      ASSERT_EQ(exchange.Run(), S_OK);
      EXPECT_EQ(exchange.client->GetStatusCode(), test.status);
      EXPECT_EQ(exchange.client->GetContent(), test.content);
      EXPECT_TRUE(test.content.empty() || exchange.client->GetContentLength() == test.content.size());
    });
  }
}

TEST(Response, FailsWhenItIsMalformedOrIncomplete) {
  const std::pair<std::string, HRESULT> cases[] = {
      {kOk, Error_IO_Read_Fail},
      {kOk + "X: " + std::string(4096, 'x') + "\r\n\r\n", Error_IO_Read_Fail},
      {"HTTP/1.1 506 Odd\r\n\r\n", Error_IO_Read_Fail},
      {"HTTP/1.1 -20 Odd\r\n\r\n", Error_IO_Read_Fail},
      {"not a status line\r\n\r\n", Error_IO_Read_Fail},
      {"HTTP/1.1 200\r\n\r\n", Error_IO_Read_Fail},
      {WithLength("6") + "hello", Error_IO_Read_Fail},
      {WithLength("-1") + "hello", Error_IO_Read_Fail},
      {WithLength("many") + "hello", Error_IO_Read_Fail},
      {WithLength("4294967301") + "hello", Error_IO_Read_Fail},
      {WithLength("18446744073709551621") + "hello", Error_IO_Read_Fail},
      {kChunked + "5\r\nhel", Error_Timeout},
      {kChunked + "5\r\nhello\r\n", Error_Timeout},
      {kChunked + "2\r\nhello\r\n0\r\n", Error_Fail},
      {kChunked + "\r\n", Error_Fail},
      {kChunked + "zz\r\n", Error_Fail},
      {kChunked + "0x5\r\nhello\r\n0\r\n", Error_Fail},
      {kChunked + "-1\r\n", Error_Fail},
      {kChunked + "100000000\r\n", Error_Fail},
      {kChunked + "0;" + std::string(4096, 'x') + "\r\n", Error_Fail},
      {kOk + "Transfer-Encoding: chunked\r\nTrailer: A\r\n\r\n0\r\nB: 1\r\n\r\n", Error_Fail},
      {kChunked + "2\r\nhi\r\n1000x\r\n" + std::string(0x1000, 'x') + "\r\n0\r\n\r\n", Error_Fail},
      {kChunked + "2\r\nhi\r\n1000;" + std::string(4096, 'x') + "\r\n" + std::string(0x1000, 'x'),
       Error_Fail},
  };
  for (const auto& test : cases) {
    Exchange whole(test.first);
    EXPECT_EQ(whole.Run(), test.second);
    ForEveryCut(test.first, [&](Exchange& exchange) {
      EXPECT_EQ(exchange.Run(), test.second);
      const auto content = exchange.client->GetContent();
      EXPECT_EQ(content, whole.client->GetContent());
      EXPECT_TRUE(content.empty() || exchange.client->GetContentLength() <= content.size());
    });
  }
}

TEST(Response, AHeaderThatFillsTheBufferFailsAsOneThatTimedOut) {
  const Support::CLogCapture log(RkLogging::LogFlag::kError);
  Exchange exchange(kOk + "X: " + std::string(4096, 'x') + "\r\n\r\n");
  EXPECT_EQ(exchange.Run(), Error_IO_Read_Fail);
  EXPECT_EQ(log.Text(),
            "(##) CHTTPClient::ReadResponse ReadHeader failed (Error_Timeout=>Error_IO_Read_Fail)\r\n");
}

TEST(Response, FailsWhenItNeverEnds) {
  const std::string filler(0x8000, 'x');
  const struct {
    std::string start, refrain;
    HRESULT result;
  } cases[] = {
      {"", "HTTP/1.1 100 Continue\r\n\r\n", Error_IO_Read_Fail},
      {kOk + "\r\n", filler, Error_BufferFull},
      {WithLength("99999999999"), filler, Error_BufferFull},
      {kChunked, "8000\r\n" + filler + "\r\n", Error_BufferFull},
  };
  for (const auto& test : cases) {
    Exchange exchange(test.start);
    exchange.device.refrain = test.refrain;
    EXPECT_EQ(exchange.Run(), test.result) << test.start;
    EXPECT_LE(exchange.client->GetContent().size(), CContentSink::kLongestDocument);
  }
}

TEST(Response, KeepsItsHeadersAndTrailers) {
  const std::string head = kOk + "ETag: old\r\netag: \x80\r\nLong: " + std::string(1024, 'x') +
                           "\r\nTransfer-Encoding: Chunked\r\nTrailer: A,Content-Length\r\n";
  const std::string trailers = "a: 1\r\nContent-Length: 99\r\n\r\n";
  ForEveryCut(head + "\r\n2\r\nhi\r\n0\r\n" + trailers, [&](Exchange& exchange) {
    ASSERT_EQ(exchange.Run(), S_OK);
    EXPECT_STREQ(exchange.client->GetHeaderEntry(L"ETAG"), L"\u20AC");
    EXPECT_STREQ(exchange.client->GetHeaderEntry(L"A"), L"1");
    EXPECT_EQ(exchange.client->GetHeaderEntry(L"Long"), nullptr);
    EXPECT_EQ(exchange.client->GetHeader(), head + trailers);
    EXPECT_EQ(exchange.client->GetContentLength(), 2u);
  });
}

// However the body is cut into reads, once the header has come in a read of its own. The line end that ends
// the body is asked for only with bytes that are sure to come, so a short read may leave some of it to the
// drain before the next request.
TEST(Response, LeavesWhatFollowsAChunkedBodyToTheNextReader) {
  const std::string next = WithLength("0");
  const std::string withTrailer = kOk + "Transfer-Encoding: chunked\r\nTrailer: A\r\n\r\n";
  const std::pair<std::string, std::string> answers[] = {
      {kChunked, "0\r\n\r\n"},
      {kChunked, "1\r\nx\r\n0\r\n\r\n"},
      {kChunked, "0100\r\n" + Support::Pattern(256) + "\r\n00;a\r\n\r\n"},
      // The rest of the second size line comes with the chunk's data.
      {kChunked, "2\r\nhi\r\n10000;x\r\n" + Support::Pattern(0x10000) + "\r\n0\r\n\r\n"},
      {withTrailer, "1\r\nx\r\n0\r\nA: 1\r\n\r\n"},
  };
  for (const auto& [header, body] : answers) {
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{100}, SIZE_MAX}) {
      SCOPED_TRACE(body.substr(0, 20) + " in pieces of " + std::to_string(piece));
      Exchange exchange(header + body + next, header.size(), piece);
      ASSERT_EQ(exchange.Run(), S_OK);
      const std::string& unread = exchange.device.unread;
      ASSERT_TRUE(unread.ends_with(next)) << unread;
      EXPECT_TRUE("\r\n"s.ends_with(unread.substr(0, unread.size() - next.size()))) << unread;
      // Without trailers the read of the last chunk takes the line end when the device sends it along.
      if (piece == SIZE_MAX && header == kChunked) {
        EXPECT_EQ(unread, next);
      }
    }
  }
}

// Some devices leave out the line end that ends the body.
TEST(Response, EndsAChunkedBodyWithoutWaitingForItsLastLineEnd) {
  const std::string trailed =
      kOk + "Transfer-Encoding: chunked\r\nTrailer: A\r\n\r\n2\r\nhi\r\n0\r\nA: 1\r\n";
  for (const std::string& answer :
       {kChunked + "2\r\nhi\r\n0\r\n", kChunked + "2\r\nhi\r\n0\r\n\r\n", trailed, trailed + "\r\n"}) {
    ForEveryCut(answer, [&](Exchange& exchange) {
      ASSERT_EQ(exchange.Run(), S_OK);
      EXPECT_EQ(exchange.client->GetContent(), "hi");
      EXPECT_THAT(exchange.device.timeoutsWaitedOut, ElementsAre());
    });
  }
}

TEST(Response, FillsTheCallersBufferAndFailsOnlyWhenThereIsMore) {
  for (const auto& answer :
       {WithLength("5") + "hello", kChunked + "2\r\nhe\r\n3\r\nllo\r\n0\r\n", kOk + "\r\nhello"}) {
    for (const ULONG size : {3, 5, 8}) {
      ForEveryCut(answer, [&](Exchange& exchange) {
        std::string bytes = "........";
        ContentBuffer buffer = {reinterpret_cast<BYTE*>(bytes.data()), size, 0};
        exchange.params.SetContentBuffer(&buffer);
        EXPECT_EQ(exchange.Run(), size < 5 ? Error_BufferFull : S_OK);
        EXPECT_EQ(bytes, size < 5 ? "hel....." : "hello...");
        EXPECT_EQ(buffer.bytes, std::min<ULONG>(size, 5));
        EXPECT_EQ(exchange.client->GetContent(), "");
      });
    }
  }
}

TEST(Response, TakesTheLineEndAfterAChunkWithTheChunksLastBytes) {
  const std::string data = Support::Pattern(0x5000);
  const std::string chunk = "5000\r\n" + data + "\r\n";
  Exchange exchange(kChunked + chunk + chunk + chunk + "0\r\n");
  std::string bytes(0x10000, '.');
  ContentBuffer buffer = {reinterpret_cast<BYTE*>(bytes.data()), ULONG(bytes.size()), 0};
  exchange.params.SetContentBuffer(&buffer);
  ASSERT_EQ(exchange.Run(), S_OK);
  EXPECT_TRUE(bytes == data + data + data + std::string(0x1000, '.'));
  // The header with the first chunk's start; its rest with the seven bytes that must follow it, which bring
  // "5000\r" of the next size line; then one read for each further chunk: the end of its size line, its data
  // and the seven bytes after that.
  const ULONG following = 7;
  const ULONG firstRest = 0x5000 - ULONG(4096 - kChunked.size() - 6) + following;
  const ULONG chunkRead = 1 + 0x5000 + following;
  EXPECT_THAT(exchange.device.readSizes, ElementsAre(4096, firstRest, chunkRead, chunkRead));
}

TEST(Response, IsCancelledByTheContentCallback) {
  Exchange exchange(WithLength("5") + "hello");
  exchange.params.SetReadContentCallback(
      [](ContentBuffer* piece, void*) { return piece->pBuffer[0] != 'h'; });
  EXPECT_EQ(exchange.Run(), Error_Cancelled);
}

TEST(Response, WithoutALengthEndsWithHalfASecondOfSilence) {
  Exchange silent(kOk + "\r\nhello"), failing(kOk + "\r\nhello");
  EXPECT_EQ(silent.Run(), S_OK);
  EXPECT_THAT(silent.device.timeoutsWaitedOut, ElementsAre(500));
  failing.device.resultWhenDry = IOError_Fail;
  EXPECT_EQ(failing.Run(), S_FALSE);
}

TEST(Response, HasNoBodyToWaitForAfterAHeadOrABarePut) {
  Exchange head(WithLength("5")), put(kOk + "\r\n");
  head.params.SetHTTPRequestMethod(HTTPRequestMethod::Head);
  put.params.SetHTTPRequestMethod(HTTPRequestMethod::Put);
  for (Exchange* exchange : {&head, &put}) {
    EXPECT_EQ(exchange->Run(), S_OK);
    EXPECT_THAT(exchange->device.timeoutsWaitedOut, ElementsAre());
  }
  EXPECT_EQ(head.client->GetContentLength(), 5u);
  EXPECT_EQ(put.client->GetContentLength(), kNoContentLength);
}

}  // namespace
}  // namespace RkIOStack
