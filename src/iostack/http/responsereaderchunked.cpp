#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "foundation/logging/functiontrace.h"
#include "iostack/http/httpprogress.h"
#include "iostack/http/responsereader.h"

RK_LOG_MODULE(HTTPClientLib);

// The answer to a cancel follows the page in the same stream and is read by another client, so no read here
// asks for a byte that what has been read of this response does not promise. Some devices leave out the line
// end that ends the body, so no read counts on it: it is left unread, and the reader of the next answer drops
// it.

namespace RkIOStack {
namespace {

constexpr wchar_t kFunction[] = L"RkIOStack::CHTTPClient::ReadContentChunked";
constexpr std::string_view kShortestLastChunk = "0\r\n";
// What certainly follows the data of a chunk: its line end and the shortest last chunk.
constexpr size_t kBytesAfterChunkData = kLineEnd.size() + kShortestLastChunk.size();

// None unless the line is a hexadecimal number of a sensible size, which an extension may follow.
std::optional<ULONG> ParseChunkSize(std::string_view line) {
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  line = line.substr(0, line.find_first_of("; \t\r"));

  ULONG size = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
  if (error != std::errc() || end != line.data() + line.size() || size > INT32_MAX) return std::nullopt;
  return size;
}

size_t BytesMissingFromLine(std::string_view start) {
  return start.ends_with('\r') ? 1 : kLineEnd.size();
}

// The fewest bytes that must follow the start of a size line. More digits can only make the chunk longer,
// and a start that is no size yet shows only that its line has to end.
size_t BytesCertainToFollow(std::string_view start) {
  if (start.empty()) return kShortestLastChunk.size();
  const size_t missing = BytesMissingFromLine(start);
  const auto size = ParseChunkSize(start);
  if (!size || *size == 0) return missing;
  return missing + *size + kBytesAfterChunkData;
}

// How many of the bytes finish the line that they continue; npos where they do not.
size_t EndOfLine(std::string_view start, std::string_view more) {
  if (start.ends_with(kLineEnd.front()) && more.starts_with(kLineEnd.back())) return 1;
  const size_t found = more.find(kLineEnd);
  return found == more.npos ? found : found + kLineEnd.size();
}

// A list of field names, which may have blanks around them; an empty one names nothing.
std::vector<std::wstring> SplitAtCommas(std::wstring_view list) {
  constexpr std::wstring_view kBlanks = L" \t";
  std::vector<std::wstring> names;
  while (!list.empty()) {
    const size_t comma = std::min(list.find(L','), list.size());
    const auto item = list.substr(0, comma);
    list.remove_prefix(std::min(comma + 1, list.size()));
    if (const size_t first = item.find_first_not_of(kBlanks); first != item.npos) {
      names.emplace_back(item.substr(first, item.find_last_not_of(kBlanks) + 1 - first));
    }
  }
  return names;
}

}  // namespace

HRESULT CResponseReader::ReadContentChunked() {
  RK_TRACE(trace);
  for (;;) {
    ULONG size = 0, received = 0;
    RK_RETURN_IF_FAILED(trace, ReadChunkSize(size, received));
    trace.Detail(1, L"ReadContentChunked: next chunksize is %ld bytes", size);
    if (size == 0) break;
    RK_RETURN_IF_FAILED(trace, ReadChunkData(size, received));
  }
  RK_RETURN_IF_FAILED(trace, ReadTrailers());
  return trace.Return(m_steps.StepDone(ProgressStatus::kReceiving) ? S_OK : Error_Cancelled);
}

// Where what the start of a size line shows to be certain would overfill the line buffer, the rest of the
// line comes with the start of the chunk's data; `received` counts the bytes of data that came so.
HRESULT CResponseReader::ReadChunkSize(ULONG& size, ULONG& received) {
  RK_TRACE(trace);
  std::optional<std::string_view> line;
  while (!(line = TakeThrough(kLineEnd))) {
    if (IsBufferFull()) {
      return trace.Fail(Error_Fail, L"%s Error_Fail no more space in buffer used=%d len=%d", kFunction,
                        ULONG(m_fill), ULONG(m_buffer.size()));
    }
    const size_t certain = BytesCertainToFollow(Buffered());
    if (certain > m_buffer.size() - Buffered().size()) {
      const HRESULT result = ReadLineEndWithData(received);
      RK_RETURN_IF_FAILED(trace, result);
      if (result != S_FALSE) continue;
    }
    RK_RETURN_IF_FAILED(trace, ReadIntoBuffer(certain, m_steps));
  }

  const auto parsed = ParseChunkSize(*line);
  if (!parsed) return trace.Fail(Error_Fail, L"%s Error_Fail invalid chunk size", kFunction);
  size = *parsed;
  return S_OK;
}

// Reads the rest of a size line and the start of its chunk's data with one read, which costs no copy of the
// data: the line's end lands on the last bytes of body before the sink's room, which it lends, and the data
// lands where it belongs. Where the line turns out longer, its data is moved into place. The line, and what
// comes after the data, go to the line buffer; a line that goes on or is malformed brings no data. S_FALSE:
// there is no such room, and the line is to be read into its buffer.
HRESULT CResponseReader::ReadLineEndWithData(ULONG& received) {
  RK_TRACE(trace);
  const std::string_view start = Buffered();
  const size_t missing = BytesMissingFromLine(start);
  const ULONG size = ParseChunkSize(start).value_or(0);
  // What comes after the data has to fit in the line buffer behind the line.
  const size_t lineRoom = m_buffer.size() - start.size();
  const size_t following = std::min(kBytesAfterChunkData, lineRoom - std::min(lineRoom, missing));

  std::span<char> room;
  if (size == 0 || FAILED(m_sink.Reserve(uint64_t{size} + following, room))) return S_FALSE;
  const auto lead = m_sink.Lead(room, missing);
  if (lead.empty()) return S_FALSE;
  const size_t body = std::min<size_t>(room.size(), size);

  {
    const CLentBytes lentLead(lead), lentRoom(room.subspan(body));
    ULONG count = 0;
    RK_RETURN_IF_FAILED(trace, ReadData({lead.data(), missing + room.size()}, count, m_steps));
    const std::string_view read(lead.data(), count);
    const size_t lineEnd = EndOfLine(start, read);
    AddToBuffer(read.substr(0, lineEnd));
    if (lineEnd > lineRoom || !ParseChunkSize(Buffered())) return S_OK;

    const auto data = read.substr(lineEnd);
    if (lineEnd != missing) std::memmove(room.data(), data.data(), data.size());
    received = ULONG(std::min(data.size(), body));
    AddToBuffer({room.data() + received, data.size() - received});
  }
  return received > 0 ? trace.Return(m_sink.Commit(room.first(body), received)) : S_OK;
}

HRESULT CResponseReader::ReadChunkData(ULONG size, ULONG received) {
  RK_TRACE(trace);
  const ULONG buffered = ULONG(std::min<size_t>(Buffered().size(), size - received));
  uint64_t total = 0;
  const HRESULT result = ReadContentNumBytes(size - received, total, kBytesAfterChunkData);
  if (received + buffered < size) {
    trace.Detail(1, L"ReadContentChunked: ReadContentNumBytes requested %ld bytes, read %ld bytes",
                 size - received - buffered, ULONG(total - std::min<uint64_t>(total, buffered)));
  }
  RK_RETURN_IF_FAILED(trace, result);

  while (Buffered().size() < kLineEnd.size()) {
    const size_t certain = kBytesAfterChunkData - Buffered().size();
    RK_RETURN_IF_FAILED(trace, ReadIntoBuffer(certain, m_steps));
  }
  if (Take(kLineEnd.size()) != kLineEnd) {
    return trace.Fail(Error_Fail, L"%s Error_Fail chunk does not end where its size says", kFunction);
  }
  return S_OK;
}

HRESULT CResponseReader::ReadTrailers() {
  RK_TRACE(trace);
  const auto* announced = m_response.FindHeader(L"Trailer");
  if (!announced) return S_OK;

  const auto names = SplitAtCommas(*announced);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string_view line;
    RK_RETURN_IF_FAILED(trace, ReadTrailerLine(line));
    if (line.empty()) break;
    m_response.AddTrailer(line);
  }

  if (!std::ranges::all_of(names, [this](const auto& name) { return m_response.FindHeader(name); })) {
    return trace.Fail(Error_Fail, L"%s Error_Fail header entry is null", kFunction);
  }
  return S_OK;
}

HRESULT CResponseReader::ReadTrailerLine(std::string_view& line) {
  RK_TRACE(trace);
  for (;;) {
    if (const auto complete = TakeThrough(kLineEnd)) {
      line = complete->substr(0, complete->size() - kLineEnd.size());
      return S_OK;
    }
    if (IsBufferFull()) {
      return trace.Fail(
          Error_Fail, L"%s Error_Fail no more space in buffer while reading trailing headers, used=%d len=%d",
          kFunction, ULONG(m_fill), ULONG(m_buffer.size()));
    }
    RK_RETURN_IF_FAILED(trace, ReadIntoBuffer(BytesMissingFromLine(Buffered()), m_steps));
  }
}

}  // namespace RkIOStack
