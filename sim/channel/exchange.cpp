/*
 * Runs one request's handler on a thread and carries its response to the pipe. Body bytes gather
 * in m_body, are framed into m_framed, plain or as chunks, and leave through Transmit, which first
 * waits for the previous exchange to finish. On the way out the trouble may alter, split, pace,
 * interrupt or end the response. Once the pipe refuses a piece or a trouble ends the response,
 * m_stopped makes the remaining output vanish. The promise is fulfilled last but one, passing on
 * any bytes held back for the next response.
 */
#include "sim/channel/exchange.h"

#include <charconv>
#include <map>
#include <utility>

#include "sim/system/fastclock.h"

namespace Sim {
namespace {

constexpr std::size_t kTransferSize = 512 * 1024;
constexpr std::string_view kGarbage = "\xFE\x01<%s%n\xFF \x7F?\x90\r\x1B\xC3(\r\n\xA0\xA1: \x02\r\n\r\n";

std::string ReasonPhrase(int status) {
  static const std::map<int, const char*> phrases = {
      {200, "OK"},           {201, "Created"},     {204, "No Content"},
      {304, "Not Modified"}, {400, "Bad Request"}, {401, "Unauthorized"},
      {404, "Not Found"},    {409, "Conflict"},    {503, "Service Unavailable"},
  };
  const auto found = phrases.find(status);
  return found != phrases.end() ? found->second : "Other";
}

std::string Hexadecimal(std::size_t value) {
  char digits[2 * sizeof value];
  // Two digits per byte always suffice, and there is no prefix: a full transfer of 524288 bytes
  // gives 80000.
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr};
}

}  // namespace

CExchange::CExchange(const RequestHandler& handler, Request request, Trouble trouble, Line line)
    : m_trouble(std::move(trouble)),
      m_line(std::move(line)),
      m_troublePending(m_trouble.action || m_trouble.delay || m_trouble.ending != Trouble::Ending::Continue),
      m_thread(&CExchange::Run, this, std::cref(handler), std::move(request)) {}

CExchange::~CExchange() {
  m_thread.join();
}

void CExchange::Supersede() {
  // This only ends a Hold; the response itself goes on.
  SetEvent(m_superseded.get());
}

void CExchange::Abandon() {
  Supersede();
  SetEvent(m_abandoned.get());
}

void CExchange::Run(const RequestHandler& handler, const Request& request) {
  if (m_trouble.status) {
    Send({.status = *m_trouble.status});
  } else {
    handler(request, *this);
  }
  // Ends a chunked body that the handler left open. After Send it adds nothing, as m_chunked is
  // already reset.
  EndBody();
  Transmit(true);
  // A finished exchange stays until the next request, and should not count in a test's measure of memory.
  m_body.shrink_to_fit();
  m_framed.shrink_to_fit();
  // If this exchange sent nothing, the lead it took over passes on to the next. m_finished comes
  // after it, since the exchange may be destroyed from then on.
  m_promise.set_value(std::move(m_lead) + m_held);
  m_finished = true;
}

void CExchange::Send(const Response& response) {
  Begin(response.status, response.headers,
        response.chunked ? std::nullopt : std::optional(response.body.size()));
  m_body = response.body;
  EndBody();
}

void CExchange::SendRaw(std::string_view bytes) {
  // Body bytes written earlier must be framed first to stay ahead of the raw ones.
  FrameBody();
  m_framed += bytes;
}

void CExchange::Begin(int status, const Headers& headers, std::optional<std::uint64_t> length) {
  m_chunked = !length;
  m_framed += "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  for (const auto& [name, value] : headers) m_framed += name + ": " + value + "\r\n";
  m_framed += length ? "Content-Length: " + std::to_string(*length) : "Transfer-Encoding: chunked";
  m_framed += "\r\n\r\n";
}

bool CExchange::Write(std::string_view bytes) {
  // With 500 KiB gathered, a write of 30 KiB sends 12 with them as a full transfer and keeps 18. A
  // body that exactly fills the transfer leaves at once.
  while (!m_stopped && m_body.size() + bytes.size() >= kTransferSize) {
    const auto room = kTransferSize - m_body.size();
    m_body += bytes.substr(0, room);
    bytes.remove_prefix(room);
    Transmit();
    m_body.reserve(kTransferSize);
  }
  if (!m_stopped) m_body += bytes;
  return !m_stopped;
}

bool CExchange::Flush() {
  return Transmit() && m_line.pipe->WaitUntilRead();
}

HoldResult CExchange::Hold(HANDLE event, DWORD milliseconds) {
  // The superseding event comes first, so it wins when both are signalled.
  const HANDLE events[] = {m_superseded.get(), event};
  switch (Simulated::WaitForMultipleObjects(event ? 2 : 1, events, FALSE, milliseconds)) {
    case WAIT_OBJECT_0 + 1: return HoldResult::Signalled;
    case WAIT_TIMEOUT: return HoldResult::TimedOut;
    default: return HoldResult::Abandoned;
  }
}

void CExchange::FrameBody() {
  // An empty chunk would read as the end of a chunked body.
  if (m_body.empty()) return;
  if (m_chunked) {
    m_framed.reserve(m_framed.size() + m_body.size() + 32);
    m_framed.append(Hexadecimal(m_body.size())).append("\r\n").append(m_body).append("\r\n");
  } else if (m_framed.empty()) {
    m_framed.swap(m_body);
  } else {
    m_framed += m_body;
  }
  m_body.clear();
}

void CExchange::EndBody() {
  FrameBody();
  if (std::exchange(m_chunked, false)) m_framed += "0\r\n\r\n";
}

bool CExchange::Transmit(bool last) {
  FrameBody();
  WaitForTurn();

  auto bytes = std::exchange(m_framed, m_line.pipe->TakeSpare());
  if (m_trouble.alter && !bytes.empty()) m_trouble.alter(bytes);
  // With after at 1000 and 800 bytes sent, a batch of 500 is cut at 200: those go out, the trouble
  // strikes, and the other 300 follow unless it ended the response. A response of exactly 1000
  // bytes is not struck.
  if (m_troublePending && m_sentCount + bytes.size() > m_trouble.after) {
    const auto unharmed = m_trouble.after - m_sentCount;
    TransmitInPieces(bytes.substr(0, unharmed));
    bytes.erase(0, unharmed);
    ApplyTrouble();
  }
  TransmitInPieces(std::move(bytes), last);
  return !m_stopped;
}

void CExchange::WaitForTurn() {
  if (std::exchange(m_hadTurn, true) || !m_line.turn.valid()) return;
  // Blocks until the previous exchange has ended, and takes over the piece it held back.
  m_lead = m_line.turn.get();
}

void CExchange::TransmitInPieces(std::string bytes, bool last) {
  if (m_stopped || bytes.empty()) return;
  m_sentCount += bytes.size();
  const auto size = m_trouble.pieceSize;
  if (bytes.size() <= size) return SendPiece(std::move(bytes), last);
  for (std::size_t start = 0; start < bytes.size() && !m_stopped; start += size) {
    // With a piece size of 4, ten bytes go as 4, 4 and 2, and only the 2 can be held for the next
    // response.
    SendPiece(bytes.substr(start, size), last && bytes.size() - start <= size);
  }
}

// The lead and a held piece are paced with the response that they belong to.
void CExchange::SendPiece(std::string piece, bool last) {
  if (m_trouble.bytesPerSecond > 0) KeepPace(piece.size());
  if (!m_lead.empty()) piece.insert(0, std::exchange(m_lead, {}));
  if (last && m_trouble.joinsNext) {
    m_held = std::move(piece);
  } else {
    m_stopped = !m_line.pipe->Send(std::move(piece));
  }
}

// Sleeps for all but the last milliseconds, which it spins away: a sleep may overrun by more than the time
// that a fast channel takes for a transfer.
void CExchange::KeepPace(std::size_t bytes) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  if (m_pacedCount == 0) m_paceStart = now.QuadPart;
  m_pacedCount += bytes;
  // Due times count from the first piece, so delays do not add up. At 1000000 bytes per second,
  // the first 524288 bytes are due about 524 ms after the start.
  const auto due =
      m_paceStart + LONGLONG(double(m_pacedCount) / m_trouble.bytesPerSecond * double(frequency.QuadPart));
  // A five-hundredth of a second is 2 ms.
  const LONGLONG spin = frequency.QuadPart / 500;
  if (due - now.QuadPart > spin) Sleep(DWORD((due - now.QuadPart - spin) * 1000 / frequency.QuadPart));
  while (QueryPerformanceCounter(&now), now.QuadPart < due) YieldProcessor();
}

void CExchange::ApplyTrouble() {
  // Reset first, so the trouble strikes only once.
  m_troublePending = false;
  // The host has to read everything before the cut, or closing the pipe would take those bytes
  // with it.
  if (m_stopped || !m_line.pipe->WaitUntilRead()) return;
  if (m_trouble.action) m_trouble.action();
  if (m_trouble.delay) Simulated::WaitForSingleObject(m_abandoned.get(), m_trouble.delay);

  if (m_trouble.ending == Trouble::Ending::Garbage) TransmitInPieces(std::string(kGarbage));
  if (m_trouble.ending == Trouble::Ending::Unplug) m_line.unplug();
  // Set only now, because TransmitInPieces would drop the garbage if the exchange had already
  // stopped.
  if (m_trouble.ending != Trouble::Ending::Continue) m_stopped = true;
}

}  // namespace Sim
