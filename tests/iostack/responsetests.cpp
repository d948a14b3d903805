#include <gmock/gmock.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "iostack/bufferedhttptransaction.h"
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
      {"\r\n\r\n" + WithLength("2") + "hi", 200, "hi"},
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
      EXPECT_THAT(std::string(exchange.client->GetHeader()), testing::StartsWith("HTTP/1.1 "));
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
      {"", "\r\n", Error_IO_Read_Fail},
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
// the body may never come, so it is left unread, for the reader of the next answer to drop.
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
      EXPECT_EQ(exchange.device.unread, "\r\n" + next);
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

// A chunked body, and the places at which a device may end a transfer inside it: at each byte of its size
// and trailer lines, and at both ends of each chunk's data and extension.
class CFramedBody {
public:
  CFramedBody& Chunk(std::string_view size, std::string_view extension = {}) {
    Line(size, extension);
    const size_t length = std::stoul(std::string(size), nullptr, 16);
    const std::string data = Support::Pattern(content.size() + length).substr(content.size());
    content += data;
    bytes += data;
    return Line({});
  }
  CFramedBody& Last(std::string_view extension = {}) { return Line("0", extension); }
  CFramedBody& Trailer(std::string_view line) { return Line(line); }

  std::string bytes, content;
  std::vector<size_t> marks;

private:
  CFramedBody& Line(std::string_view head, std::string_view tail = {}) {
    for (size_t i = 0; i <= head.size(); ++i) marks.push_back(bytes.size() + i);
    bytes.append(head).append(tail);
    marks.push_back(bytes.size());
    marks.push_back(bytes.size() + 1);
    marks.push_back(bytes.size() + 2);
    bytes += "\r\n";
    return *this;
  }
};

const std::string kNextAnswer = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n";

// Where the transfers of a response end, the header being one of its own: nowhere else, at each mark, and at
// each of the last bytes up to a mark.
std::vector<std::vector<size_t>> TransferEnds(size_t header, std::vector<size_t> marks, size_t body) {
  constexpr size_t kByteByByte = 64;
  std::ranges::sort(marks);
  marks.erase(std::ranges::unique(marks).begin(), marks.end());
  std::erase_if(marks, [&](size_t mark) { return mark == 0 || mark >= body; });

  std::vector<std::vector<size_t>> ends = {{header}};
  for (size_t i = 0; i < marks.size(); ++i) {
    ends.push_back({header, header + marks[i]});
    const size_t from = std::max(i > 0 ? marks[i - 1] : 0, marks[i] - std::min(marks[i], kByteByByte));
    if (marks[i] - from < 2) continue;
    auto& single = ends.emplace_back(std::vector{header});
    for (size_t end = from; end <= marks[i]; ++end) single.push_back(header + end);
  }
  return ends;
}

// A device that says the answer and the next one straight behind it, and ends a transfer at each of the
// positions: no read gets bytes from both sides of one.
void EndTransfersAt(Support::CScriptedConnection& device, std::string answer, std::vector<size_t> ends) {
  const size_t size = answer.size();
  device.answers = {std::move(answer)};
  device.pieceSize = [&device, size, ends = std::move(ends)] {
    const size_t position = size - device.unread.size();
    const auto end = std::ranges::upper_bound(ends, position);
    return end == ends.end() ? SIZE_MAX : *end - position;
  };
}

// The record of the caller that alternates is pointed by its content callback, after each piece of body, at
// the other of two buffers, each starting with bytes of the caller's own. The one that moves once does that
// after the first piece alone, and the rest of the body comes after the second buffer's own bytes.
enum class Destination { OwnBuffer, CallersBuffer, AfterTheCallersOwnBytes, Alternating, MovedOnce, Ring };

// Reads one response into the destination, and gives its body.
HRESULT ReadBody(Destination destination, Support::CScriptedConnection& device, std::string& body,
                 size_t expectedSize) {
  CHTTPNavigateParams params;
  params.SetURI(L"/page");
  params.SetFlags(kNavigateNoDrain);
  if (destination == Destination::Ring) {
    CBufferedHTTPTransaction transaction;
    EXPECT_EQ(transaction.Initialize(&device), S_OK);
    EXPECT_EQ(transaction.StartTransaction(&params), S_OK);
    std::string piece(50000, '\0');
    ULONG count = 0;
    HRESULT result;
    while ((result = transaction.ReadData(piece.data(), ULONG(piece.size()), &count)) == S_OK) {
      body.append(piece, 0, count);
    }
    return result == S_FALSE ? S_OK : result;
  }

  const auto client = CreateHTTPClient(&device);
  if (destination == Destination::OwnBuffer) {
    const HRESULT result = client->Navigate(&params, nullptr);
    body = client->GetContent();
    return result;
  }

  struct Record {
    ContentBuffer content;
    std::vector<std::string> buffers;
    size_t own;
    bool once;
    std::string taken;  // By the callback of the one that moves the record.
  };
  // Bytes of the caller's own before the body, or room to spare after it.
  const std::string own = destination == Destination::CallersBuffer ? "" : "mine";
  const std::string spare = own.empty() ? std::string(16, '.') : "";
  const bool moves = destination == Destination::Alternating || destination == Destination::MovedOnce;
  Record record = {{},
                   std::vector(moves ? 2 : 1, own + std::string(expectedSize, '\0') + spare),
                   own.size(),
                   destination == Destination::MovedOnce,
                   {}};
  record.content = {reinterpret_cast<BYTE*>(record.buffers[0].data()), ULONG(record.buffers[0].size()),
                    ULONG(own.size())};
  params.SetContentBuffer(&record.content);
  if (moves) {
    params.SetReadContentParam(&record);
    params.SetReadContentCallback([](ContentBuffer* content, void* param) {
      auto& record = *static_cast<Record*>(param);
      if (record.once && content->pBuffer != reinterpret_cast<BYTE*>(record.buffers[0].data())) return true;
      record.taken.append(reinterpret_cast<const char*>(content->pBuffer) + record.own,
                          content->bytes - record.own);
      auto& other = record.buffers[content->pBuffer == reinterpret_cast<BYTE*>(record.buffers[0].data())];
      *content = {reinterpret_cast<BYTE*>(other.data()), ULONG(other.size()), ULONG(record.own)};
      return true;
    });
  }
  const HRESULT result = client->Navigate(&params, nullptr);
  body = record.taken;
  body.append(reinterpret_cast<const char*>(record.content.pBuffer) + own.size(),
              record.content.bytes - own.size());

  const auto less = std::less<const char*>();
  for (const auto& bytes : record.buffers) {
    EXPECT_TRUE(bytes.starts_with(own) && bytes.ends_with(spare));
    const char* const end = bytes.data() + bytes.size();
    for (const auto& read : device.reads) {
      if (less(read.destination, bytes.data()) || !less(read.destination, end)) continue;
      EXPECT_FALSE(less(read.destination, bytes.data() + own.size()))
          << "A read went into the caller's own bytes";
      EXPECT_LE(read.size, size_t(end - read.destination))
          << "A read went past the end of the caller's buffer";
    }
  }
  return result;
}

// With the next answer straight behind, as when a cancel's answer follows a page. No read but the header's,
// which asks for what its buffer can take, may ask for more than is left of the response, whether or not the
// device sends the line end that ends the body.
TEST(Response, AsksForNoByteBeyondAChunkedBodyWhereverItsTransfersEnd) {
  const auto trailed = [](std::string_view names) {
    return kOk + "Transfer-Encoding: chunked\r\nTrailer: " + std::string(names) + "\r\n\r\n";
  };
  // Size lines of 4094 to 4096 bytes, their line ends included, for a chunk of 4 KB.
  const auto longLine = [](size_t length) { return ";" + std::string(length - 7, 'x'); };
  const auto hex = [](size_t value) {
    char digits[16];
    return std::string(digits, std::to_chars(digits, std::end(digits), value, 16).ptr);
  };
  const size_t ring = CBufferedHTTPTransaction::kBufferSize;
  const std::pair<std::string, CFramedBody> cases[] = {
      {kChunked, CFramedBody().Chunk("2").Last()},
      {kChunked, CFramedBody().Chunk("aB").Chunk("FF", ";name=value").Chunk("0c").Last(";x=y")},
      {trailed("A,B"), CFramedBody().Chunk("3").Last().Trailer("A: 1").Trailer("B: 2")},
      {trailed("A, B"), CFramedBody().Chunk("3").Last().Trailer("A: 1").Trailer("B: 2")},
      {trailed("\tA ,, B "), CFramedBody().Chunk("3").Last().Trailer("B: 2").Trailer("A: 1")},
      {kChunked, CFramedBody().Chunk("ff5").Chunk("ff6").Chunk("ff7").Last()},
      {kChunked, CFramedBody().Chunk("ffd").Chunk("1000").Chunk("1003").Last()},
      {kChunked, CFramedBody().Chunk("2").Chunk("1000", longLine(4094)).Last()},
      {kChunked, CFramedBody().Chunk("2").Chunk("1000", longLine(4095)).Last()},
      {kChunked, CFramedBody().Chunk("2").Chunk("1000", longLine(4096)).Last()},
      {kChunked, CFramedBody().Chunk(hex(ring - 1)).Chunk("1FFF8").Chunk(hex(ring + 1)).Last()},
  };
  for (const auto& [header, framing] : cases) {
    for (const std::string lastLineEnd : {"", "\r\n"}) {
      const std::string answer = header + framing.bytes + lastLineEnd;
      for (const auto& ends : TransferEnds(header.size(), framing.marks, framing.bytes.size())) {
        for (const auto destination :
             {Destination::OwnBuffer, Destination::CallersBuffer, Destination::AfterTheCallersOwnBytes,
              Destination::Alternating, Destination::MovedOnce, Destination::Ring}) {
          SCOPED_TRACE(testing::Message()
                       << framing.bytes.substr(0, 40) << (lastLineEnd.empty() ? " without" : " with")
                       << " its last line end, into destination " << int(destination)
                       << ", transfers ending at " << testing::PrintToString(ends));
          Support::CScriptedConnection device;
          EndTransfersAt(device, answer + kNextAnswer, ends);
          std::string body;
          const HRESULT result = ReadBody(destination, device, body, framing.content.size());
          for (const auto& read : device.reads) {
            const size_t position = answer.size() + kNextAnswer.size() - read.unread;
            if (position < header.size()) continue;
            EXPECT_LE(position + read.size, answer.size()) << "A read at byte " << position;
          }
          EXPECT_EQ(result, S_OK);
          EXPECT_TRUE(body == framing.content);
          EXPECT_EQ(device.unread, lastLineEnd + kNextAnswer);
          EXPECT_THAT(device.timeoutsWaitedOut, ElementsAre());
          if (testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// A chunk's data is read from the device, and logged, only where it did not all come with the lines before
// it.
TEST(Response, LogsTheReadOfWhatAChunkHadNotBroughtWithItsSizeLine) {
  const Support::CLogCapture log(RkLogging::LogFlag::kInfo);
  const std::string start = "5\r\nhello\r\n8\r\nabc";
  Support::CScriptedConnection device;
  EndTransfersAt(device, kChunked + start + "defgh\r\n0\r\n\r\n", {kChunked.size() + start.size()});
  std::string body;
  EXPECT_EQ(ReadBody(Destination::OwnBuffer, device, body, 13), S_OK);
  EXPECT_EQ(body, "helloabcdefgh");

  std::istringstream lines(log.Text());
  std::vector<std::string> reads;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("ReadContentNumBytes") != line.npos) reads.push_back(line.substr(line.find("Read")));
  }
  EXPECT_THAT(reads,
              ElementsAre("ReadContentChunked: ReadContentNumBytes requested 5 bytes, read 5 bytes\r"));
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
  // The header with the first chunk's start; its rest with the five bytes that must follow it, which bring
  // "500" of the next size line; then for each further chunk the rest of its size line with the part of its
  // data that "500" shows to be sure, and the rest of its data with the five bytes after that.
  const ULONG following = 5;
  const ULONG firstRest = 0x5000 - ULONG(4096 - kChunked.size() - 6) + following;
  const ULONG lineRest = 2 + 0x500 + following, dataRest = 0x5000 - (lineRest - 3) + following;
  std::vector<ULONG> sizes;
  for (const auto& read : exchange.device.reads) sizes.push_back(read.size);
  EXPECT_THAT(sizes, ElementsAre(4096, firstRest, lineRest, dataRest, lineRest, dataRest));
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
