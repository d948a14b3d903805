#include "iostack/http/responsereader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/logging/functiontrace.h"
#include "iostack/http/httpprogress.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

// A body without a length has ended when the device has been silent for this long.
constexpr ULONG kEndOfBodySilence = 500;
constexpr int kMostInterimResponses = 100;

}  // namespace

CResponseReader::CLentBytes::CLentBytes(std::span<char> bytes)
    : m_bytes(bytes.first(std::min(bytes.size(), kMost))) {
  std::ranges::copy(m_bytes, m_held.begin());
}

CResponseReader::CLentBytes::~CLentBytes() {
  std::ranges::copy(std::span(m_held).first(m_bytes.size()), m_bytes.begin());
}

CResponseReader::CResponseReader(IDeviceConnection& connection, const IHTTPNavigateParams& params,
                                 CHTTPResponse& response, RkUtils::IProgressSink* progress)
    : m_connection(connection),
      m_params(params),
      m_response(response),
      m_sink(params, response),
      m_steps(progress, 4) {}

HRESULT CResponseReader::ReadResponse() {
  RK_TRACE(trace);
  RK_RETURN_IF_FAILED(trace, ReadFinalHeader());
  const HRESULT result = ReadContent();

  if (m_response.GetDeclaredLength().value_or(0) == 0 && !m_response.GetContent().empty()) {
    m_response.DeclareReceivedLength();
  }
  return trace.Return(m_steps.StepDone(ProgressStatus::kReceiving) ? result : Error_Cancelled);
}

HRESULT CResponseReader::ReadFinalHeader() {
  RK_TRACE(trace);
  for (int interim = 0; interim <= kMostInterimResponses; ++interim) {
    m_response.ClearHeader();
    if (!m_steps.ReportStatus(ProgressStatus::kReceiving)) return trace.Return(Error_Cancelled);

    std::string_view header;
    const HRESULT result = ReadHeader(header);
    if (result == Error_Timeout) {
      return trace.Fail(Error_IO_Read_Fail,
                        L"CHTTPClient::ReadResponse ReadHeader failed (Error_Timeout=>Error_IO_Read_Fail)");
    }
    RK_RETURN_IF_FAILED(trace, result);
    if (!m_steps.StepDone(ProgressStatus::kReceiving)) return trace.Return(Error_Cancelled);

    if (FAILED(m_response.ParseResponseHeader(header))) {
      return trace.Fail(Error_IO_Read_Fail,
                        L"CHTTPClient::ReadResponse ParseResponseHeader failed (Error_IO_Read_Fail)");
    }
    if (m_response.GetStatusCode() != HTTPStatus::kContinue) return S_OK;
  }
  return trace.Fail(Error_IO_Read_Fail, L"The device sends nothing but interim responses");
}

// Line ends before the status line are dropped, as HTTP/1.1 lets a reader do: a device that sends the one
// after a chunked body puts it before the next answer, as the body's reader does not wait for it. They keep
// their room until the header is complete, so that a device that sends nothing else fills the buffer and
// fails as one whose header never ends.
HRESULT CResponseReader::ReadHeader(std::string_view& header) {
  RK_TRACE(trace);
  constexpr std::string_view kHeaderEnd = "\r\n\r\n";
  RkUtils::CProgressSteps steps(&m_steps, 1);
  steps.Suspend(true);

  for (;;) {
    const std::string_view held = Buffered();
    size_t start = 0;
    while (held.substr(start).starts_with(kLineEnd)) start += kLineEnd.size();
    if (const size_t end = held.find(kHeaderEnd, start); end != held.npos) {
      Take(start);
      header = Take(end + kHeaderEnd.size() - start);
      return S_OK;
    }
    // With no room left, the next read could ask for nothing and only time out, so it is not made.
    if (IsBufferFull()) return trace.Return(Error_Timeout);
    RK_RETURN_IF_FAILED(trace, ReadIntoBuffer(m_buffer.size(), steps));
    if (!steps.ReportStatus(ProgressStatus::kReceiving)) return trace.Return(Error_Cancelled);
  }
}

// A body that is not read is left to the drain before the next request.
CResponseReader::Framing CResponseReader::ChooseFraming() const {
  const ULONG status = m_response.GetStatusCode();
  // Leaving the body of a success unread would hand a caller who streams it an empty page.
  const bool streamedSuccess =
      m_params.GetContentBuffer() && HTTPStatus::IsSuccess(status) && status != HTTPStatus::kNoContent;
  if (status > HTTPStatus::kOk && status != HTTPStatus::kUnauthorized && !streamedSuccess) {
    return Framing::NoBody;
  }

  const HTTPRequestMethod method = m_params.GetHTTPRequestMethod();
  if (m_response.IsContentChunked()) return Framing::Chunked;
  if (m_response.IsContentLengthSpecified()) {
    return method == HTTPRequestMethod::Head ? Framing::NoBody : Framing::KnownSize;
  }
  return method == HTTPRequestMethod::Put ? Framing::NoBody : Framing::UntilTimeout;
}

HRESULT CResponseReader::ReadContent() {
  switch (ChooseFraming()) {
    case Framing::KnownSize: return ReadContentKnownSize();
    case Framing::UntilTimeout: return ReadContentUntilTimeout();
    case Framing::Chunked: return ReadContentChunked();
    case Framing::NoBody: break;
  }
  return S_OK;
}

HRESULT CResponseReader::ReadContentKnownSize() {
  RK_TRACE(trace);
  const auto length = m_response.GetDeclaredLength();
  if (!length) return trace.Fail(Error_IO_Read_Fail, L"The Content-Length is negative or no number");

  uint64_t total = 0;
  const HRESULT result = ReadContentNumBytes(*length, total);
  if (result != Error_Timeout) return trace.Return(result);
  return trace.Fail(Error_IO_Read_Fail,
                    L"CHTTPClient::ReadResponse rs_readContentKnownSize CopyDataToContentBuffer timed out "
                    L"(Error_IO_Read_Fail)");
}

HRESULT CResponseReader::ReadContentUntilTimeout() {
  RK_TRACE(trace);
  const size_t buffered = Buffered().size();
  m_ownTimeout = kEndOfBodySilence;
  uint64_t total = 0;
  HRESULT result = ReadContentNumBytes(UINT64_MAX, total);

  // A buffer that is exactly full is too small only if the device has more to say.
  if (result == Error_BufferFull && total >= buffered) {
    const HRESULT probe = ReadIntoBuffer(1, m_steps);
    if (FAILED(probe)) result = probe;
  }
  if (result == Error_Timeout) return S_OK;
  return trace.Return(result == Error_IO_Read_Fail ? S_FALSE : result);
}

// Moves `count` body bytes to the sink: first those that came with the lines before them, then from the
// device. Each read also asks for up to `following` bytes that are sure to come after the body, so that the
// last one may bring them; they go to the line buffer.
HRESULT CResponseReader::ReadContentNumBytes(uint64_t count, uint64_t& total, size_t following) {
  RK_TRACE(trace);
  RkUtils::CProgressSteps steps(&m_steps, 1);
  steps.Suspend(true);

  const auto buffered = Take(count);
  RK_RETURN_IF_FAILED(trace, m_sink.CopyDataToContentBuffer(buffered));
  for (total = buffered.size(); total < count;) {
    std::span<char> room;
    ULONG received = 0;
    const uint64_t wanted = count - total;
    RK_RETURN_IF_FAILED(trace, m_sink.Reserve(wanted + std::min(following, CLentBytes::kMost), room));
    const auto body = room.first(size_t(std::min<uint64_t>(room.size(), wanted)));
    RK_RETURN_IF_FAILED(trace, ReadBodyAndWhatFollows(room, body.size(), received, steps));
    total += received;
    RK_RETURN_IF_FAILED(trace, m_sink.Commit(body, received));
    if (!steps.ReportStatus(ProgressStatus::kWorking)) return trace.Return(Error_Cancelled);
  }
  return S_OK;
}

// Reads into the room, whose first `body` bytes are for the body. `count` gets how many of those came; what
// came after them is put in the line buffer, which is empty.
HRESULT CResponseReader::ReadBodyAndWhatFollows(std::span<char> room, size_t body, ULONG& count,
                                                RkUtils::IProgressSink& progress) {
  const CLentBytes lent(room.subspan(body));
  const HRESULT result = ReadData(room, count, progress);
  if (count > body) {
    m_position = 0;
    m_fill = count - body;
    std::memcpy(m_buffer.data(), room.data() + body, m_fill);
    count = ULONG(body);
  }
  return result;
}

HRESULT CResponseReader::ReadIntoBuffer(size_t wanted, RkUtils::IProgressSink& progress) {
  CompactBuffer();
  ULONG count = 0;
  const auto room = std::span(m_buffer).subspan(m_fill, std::min(wanted, m_buffer.size() - m_fill));
  const HRESULT result = ReadData(room, count, progress);
  m_fill += count;
  return result;
}

// Puts bytes that came by another way behind those in the line buffer, as many as it has room for.
void CResponseReader::AddToBuffer(std::string_view bytes) {
  CompactBuffer();
  m_fill += bytes.copy(m_buffer.data() + m_fill, m_buffer.size() - m_fill);
}

void CResponseReader::CompactBuffer() {
  m_fill -= m_position;
  std::memmove(m_buffer.data(), m_buffer.data() + m_position, m_fill);
  m_position = 0;
}

HRESULT CResponseReader::ReadData(std::span<char> room, ULONG& count, RkUtils::IProgressSink& progress) {
  RK_TRACE(trace);
  RkUtils::CProgressSteps steps(&progress, 1);
  const auto size = ULONG(room.size());
  const HRESULT result = m_ownTimeout
                             ? m_connection.ReadWithin(*m_ownTimeout, room.data(), size, &count, &steps)
                             : m_connection.Read(room.data(), size, &count, &steps);
  if (FAILED(result)) {
    trace.Error(L"%s m_pIDeviceConnection->Read returned 0x%08X", L"RkIOStack::CHTTPClient::ReadData",
                result);
  }
  if (const auto callback = m_params.GetReadStatusCallback()) {
    callback(room.data(), count, m_params.GetReadStatusParam());
  }
  const bool proceed = steps.ReportStatus(ProgressStatus::kReceiving);

  if (result == IOError_Aborted) return trace.Return(Error_Cancelled);
  if (result == IOError_Timeout) {
    return trace.Fail(Error_Timeout, L"CHTTPClient::ReadData m_pIDeviceConnection->Read Error_Timeout 0x%08X",
                      result);
  }
  if (FAILED(result)) {
    return trace.Fail(Error_IO_Read_Fail,
                      L"CHTTPClient::ReadData m_pIDeviceConnection->Read (IOError_Fail) Error_IO_Read_Fail");
  }
  if (count == 0) {
    return trace.Fail(
        Error_Timeout,
        L"CHTTPClient::ReadData  m_pIDeviceConnection->Read ulBytesRead = 0 Error_Timeout 0x%08X", result);
  }
  return trace.Return(proceed ? S_OK : Error_Cancelled);
}

std::string_view CResponseReader::Take(uint64_t atMost) {
  const auto taken = Buffered().substr(0, atMost);
  m_position += taken.size();
  return taken;
}

std::optional<std::string_view> CResponseReader::TakeThrough(std::string_view terminator) {
  const size_t found = Buffered().find(terminator);
  if (found == terminator.npos) return std::nullopt;
  return Take(found + terminator.size());
}

}  // namespace RkIOStack
