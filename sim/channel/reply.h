#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/channel/request.h"

namespace Sim {

// A response that is complete in memory. The framing header is added when it is sent.
struct Response {
  int status = 200;
  Headers headers = {};
  std::string body = {};
  bool chunked = false;
};

enum class HoldResult {
  Signalled,
  TimedOut,
  // The host has sent another request or the device is off the bus: nobody waits for this answer.
  Abandoned,
};

// A handler's way to answer one request; it belongs to the channel and to the handler's thread. The response
// ends when the handler returns, and a handler that has sent nothing leaves the request unanswered. Only
// Write, Flush and Hold wait, so a handler may keep its own lock around everything else.
class IReply {
public:
  virtual void Send(const Response& response) = 0;
  // Sends exactly these bytes, for responses that no well-behaved device would give.
  virtual void SendRaw(std::string_view bytes) = 0;

  // Starts a streamed response. Without a length the body is chunked.
  virtual void Begin(int status, const Headers& headers, std::optional<std::uint64_t> length) = 0;
  // Adds to the streamed body. Small writes are gathered into large transfers, and the call waits while the
  // host is more than about a megabyte behind. False: the rest will never be sent, so stop producing it.
  virtual bool Write(std::string_view bytes) = 0;
  // Sends what has been gathered (as one chunk) and waits until the host has read it. False as for Write.
  virtual bool Flush() = 0;

  // Holds a long poll until the event, which may be null, is signalled.
  virtual HoldResult Hold(HANDLE event, DWORD milliseconds) = 0;

protected:
  ~IReply() = default;
};

}  // namespace Sim
