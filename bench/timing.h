#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Bench {

// The decode rows set the driver, under Wine, against a native yardstick, so the two sides cannot share a
// process. Instead `yardstick serve` decodes a page whenever the benchmark asks, over a loopback connection,
// and the benchmark takes turns with it a decode at a time, as the page rows take turns in one process. Both
// sides decode on the same processor, the one that the yardstick keeps to, so a slow spell of the machine or
// of whatever shares that processor's core meets both alike. Each side times each of its decodes on its own
// by the wall clock: under Wine processor time comes in ticks of 10 ms, too coarse for decodes, which take
// 25 to 70 ms on a fast machine. Other programs only ever add time, so the best decode of each side holds.
inline constexpr int kDecodesAPage = 100;

// The benchmark asks with a page's name and a line end. The yardstick answers with the decoded size and the
// decode's milliseconds, apart by a blank, and a line end.
inline constexpr char kLineEnd = '\n';

// As many processors as a thread's affinity mask under Windows can name.
inline constexpr int kNamedProcessors = 64;

// Where `yardstick serve` leaves the port that it listens on and the processor that it decodes on, apart by a
// blank, until the benchmark has come. With --sse2 it keeps the library to SSE2, which takes a process of its
// own.
inline const char* PortFile(bool sse2) {
  return sse2 ? "yardstick-sse2.port" : "yardstick.port";
}

// A page that `yardstick encode` has left in the current folder.
inline std::vector<uint8_t> ReadPage(const std::string& name) {
  std::ifstream file(name + ".jpg", std::ios::binary);
  std::vector<uint8_t> stream(std::istreambuf_iterator<char>(file), {});
  if (stream.empty()) throw std::runtime_error("the " + name + " page has not been encoded");
  return stream;
}

// Reads a line from a connection through `receive(buffer, size)`, which returns what recv returns. False
// where the connection ended or failed first. The lines are a few bytes, and the reads are not timed.
template <class Receive>
bool ReadLine(Receive receive, std::string& line) {
  line.clear();
  for (char next; receive(&next, 1) == 1;) {
    if (next == kLineEnd) return true;
    line += next;
  }
  return false;
}

// Sends all of `text` through `send(bytes, size)`, which returns what send returns.
template <class Send>
void SendAll(Send send, std::string_view text) {
  while (!text.empty()) {
    const auto sent = send(text.data(), static_cast<int>(text.size()));
    if (sent <= 0) throw std::runtime_error("the other side of the decode turns has gone");
    text.remove_prefix(static_cast<size_t>(sent));
  }
}

}  // namespace Bench
