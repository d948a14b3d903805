#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Sim {

// Chooses the requests that trouble strikes. The defaults choose the next one, whatever it is.
struct RequestFilter {
  static constexpr std::size_t kAlways = SIZE_MAX;

  std::string method = {};        // Empty: any.
  std::string targetPrefix = {};  // Empty: any.
  std::size_t skip = 0;           // Matching requests that pass unharmed first.
  std::size_t count = 1;          // Matching requests that are struck after those.
};

// What goes wrong with one response. Once `after` bytes of it, header included, have been read by the host,
// the action runs, the delay passes and the ending applies. A response shorter than that is left alone.
struct Trouble {
  enum class Ending { Continue, Stop, Garbage, Unplug };

  std::uint64_t after = 0;
  std::function<void()> action = {};
  DWORD delay = 0;
  Ending ending = Ending::Continue;
  std::size_t pieceSize = SIZE_MAX;  // No read of the host gets more than this.
  // The channel's speed, in real time: each transfer leaves once the pace, counted from the first, has
  // reached its last byte. It keeps to the rate on average, so one that leaves late lets the next go sooner.
  // Zero: as fast as the host reads.
  double bytesPerSecond = 0;
  std::optional<int> status = {};  // Answered in place of the handler, which never sees the request.
  // Sees the response first, as it goes on the wire, and may change it. A streamed one comes in parts.
  std::function<void(std::string& bytes)> alter = {};
  // What is left to send when the handler returns (all of a response sent whole, or the end of a streamed
  // one) waits for the next response, and leaves in one transfer with its first piece. Without a next request
  // it never leaves and unplugging forgets it; a next request left unanswered passes it on.
  bool joinsNext = false;

  static Trouble Late(DWORD milliseconds, std::uint64_t after = 0) {
    return {.after = after, .delay = milliseconds};
  }
  static Trouble InPieces(std::size_t size) { return {.pieceSize = size}; }
  static Trouble CutShort(std::uint64_t after) { return {.after = after, .ending = Ending::Stop}; }
  static Trouble Silent() { return CutShort(0); }
  static Trouble Garbage(std::uint64_t after = 0) { return {.after = after, .ending = Ending::Garbage}; }
  static Trouble Unplugged(std::uint64_t after = 0) { return {.after = after, .ending = Ending::Unplug}; }
  static Trouble Status(int status) { return {.status = status}; }
  // The response stands still while the action runs on the handler's thread.
  static Trouble Call(std::function<void()> action, std::uint64_t after = 0) {
    return {.after = after, .action = std::move(action)};
  }
};

}  // namespace Sim
