#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "foundation/utils/os/handle.h"
#include "sim/channel/bulkpipe.h"
#include "sim/channel/channel.h"

namespace Sim {

// One request on its way to an answer: runs the handler on a thread of its own, frames what it sends and
// applies the trouble. The channel owns it, and closes the pipe and calls Abandon before destroying one that
// still runs.
class CExchange final : private IReply {
public:
  struct Line {
    std::shared_ptr<CBulkPipe> pipe;
    // Ready once every earlier response is queued, with what they left for this one's first transfer; empty
    // for the first.
    std::shared_future<std::string> turn;
    std::function<void()> unplug;
  };

  CExchange(const RequestHandler& handler, Request request, Trouble trouble, Line line);
  ~CExchange();

  const std::shared_future<std::string>& Done() const { return m_done; }
  bool IsFinished() const { return m_finished; }
  // Ends a Hold, now or later.
  void Supersede();
  // Also ends a delay.
  void Abandon();

private:
  void Send(const Response& response) override;
  void SendRaw(std::string_view bytes) override;
  void Begin(int status, const Headers& headers, std::optional<std::uint64_t> length) override;
  bool Write(std::string_view bytes) override;
  bool Flush() override;
  HoldResult Hold(HANDLE event, DWORD milliseconds) override;

  void Run(const RequestHandler& handler, const Request& request);
  void FrameBody();
  void EndBody();
  bool Transmit(bool last = false);
  void WaitForTurn();
  void TransmitInPieces(std::string bytes, bool last = false);
  void SendPiece(std::string piece, bool last = false);
  void KeepPace(std::size_t bytes);
  void ApplyTrouble();

  const Trouble m_trouble;
  const Line m_line;
  RkUtils::UniqueHandle m_superseded{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RkUtils::UniqueHandle m_abandoned{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  std::string m_body;    // Gathered, not yet framed.
  std::string m_framed;  // Ready for the wire.
  std::string m_lead;    // What an earlier response left to go before this one's first piece.
  std::string m_held;    // The last piece, for the next response.
  std::uint64_t m_sentCount = 0;
  std::uint64_t m_pacedCount = 0;
  LONGLONG m_paceStart = 0;  // In performance counter ticks.
  bool m_chunked = false;
  bool m_hadTurn = false;
  bool m_troublePending;
  bool m_stopped = false;

  std::promise<std::string> m_promise;
  const std::shared_future<std::string> m_done = m_promise.get_future();
  std::atomic<bool> m_finished = false;
  std::thread m_thread;
};

}  // namespace Sim
