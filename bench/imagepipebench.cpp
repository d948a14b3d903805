#include <winsock2.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/bench.h"
#include "tests/imagepipe/pagedecoder.h"

namespace Bench {
namespace {

using namespace RkImagePipeline::Testing;
using RkImagePipeline::VectorPath;

// Against libjpeg-turbo at its fastest settings. Grainy, tinted paper makes more coded data, and is held to
// the same limits. So is the SSE2 path, which a processor without AVX2 takes, against libjpeg-turbo kept to
// SSE2, except for colour: there the inverse DCT works on four 32-bit values a vector, so as to stay exact
// on damaged data, and that brings it close to the library's time.
struct PageLimit {
  const char* name;
  bool sse2;  // Otherwise on the widest path.
  double limit;

  std::string Figures() const { return std::string(name) + (sse2 ? " on SSE2" : ""); }
};
constexpr PageLimit kPages[] = {{"colour", false, 1.1},        {"grey", false, 1.0},
                                {"tinted colour", false, 1.1}, {"tinted grey", false, 1.0},
                                {"colour", true, 1.15},        {"grey", true, 1.0}};

// Winsock for as long as it lives.
class CWinsock {
public:
  CWinsock() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("Winsock did not start");
  }
  CWinsock(const CWinsock&) = delete;
  CWinsock& operator=(const CWinsock&) = delete;
  ~CWinsock() { WSACleanup(); }
};

// A socket of its own.
class CSocket {
public:
  CSocket() : m_socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    if (m_socket == INVALID_SOCKET) throw std::runtime_error("could not make a socket");
  }
  CSocket(const CSocket&) = delete;
  CSocket& operator=(const CSocket&) = delete;
  ~CSocket() { closesocket(m_socket); }

  SOCKET Get() const { return m_socket; }

private:
  SOCKET m_socket;
};

// A yardstick that stops answering fails the run rather than stalling it.
constexpr DWORD kMillisecondsToWaitForTheYardstick = 60'000;

// The benchmark's connection to `yardstick serve`.
class CYardstick {
public:
  explicit CYardstick(bool sse2) {
    unsigned short port = 0;
    if (!(std::ifstream(PortFile(sse2)) >> port >> m_processor)) {
      throw std::runtime_error("the yardstick is not serving; ./dev bench starts it");
    }
    const BOOL on = TRUE;
    setsockopt(m_socket.Get(), SOL_SOCKET, SO_RCVTIMEO,
               reinterpret_cast<const char*>(&kMillisecondsToWaitForTheYardstick),
               sizeof kMillisecondsToWaitForTheYardstick);
    setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("could not reach the yardstick");
    }
  }

  // One decode of the page by the yardstick: its decoded size and its time.
  std::pair<size_t, double> Decode(const std::string& page) {
    const SOCKET socket = m_socket.Get();
    SendAll([&](const char* bytes, int size) { return send(socket, bytes, size, 0); }, page + kLineEnd);
    std::string answer;
    std::pair<size_t, double> decode;
    if (!ReadLine([&](char* bytes, int size) { return recv(socket, bytes, size, 0); }, answer) ||
        !(std::istringstream(answer) >> decode.first >> decode.second)) {
      throw std::runtime_error("the yardstick did not decode the " + page + " page");
    }
    return decode;
  }

  // The processor that the yardstick decodes on.
  int Processor() const { return m_processor; }

private:
  CWinsock m_winsock;
  CSocket m_socket;
  int m_processor = -1;
};

// Keeps the calling thread to one processor for as long as it lives. The decoder runs on the calling thread.
// The yardstick names its processor as the system does, and Wine takes that number as it stands; where the
// benchmark may not use that processor, it says so.
class CKeptToProcessor {
public:
  explicit CKeptToProcessor(int processor) {
    DWORD_PTR process = 0, system = 0;
    const DWORD_PTR mask = processor >= 0 && processor < kNamedProcessors ? DWORD_PTR{1} << processor : 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || !(process & mask)) {
      throw std::runtime_error("the yardstick decodes on processor " + std::to_string(processor) +
                               ", which the benchmark may not use");
    }
    m_before = SetThreadAffinityMask(GetCurrentThread(), mask);
    if (m_before == 0) throw std::runtime_error("could not keep to processor " + std::to_string(processor));
  }
  CKeptToProcessor(const CKeptToProcessor&) = delete;
  CKeptToProcessor& operator=(const CKeptToProcessor&) = delete;
  ~CKeptToProcessor() { SetThreadAffinityMask(GetCurrentThread(), m_before); }

private:
  DWORD_PTR m_before;
};

// Each side's decodes must all give one size, and the two sides the same.
Row MeasurePage(const PageLimit& kind, CYardstick& yardstick) {
  const Bytes stream = ReadPage(kind.name);
  PageOptions options;
  if (kind.sse2) options.path = VectorPath::Sse2;
  const CKeptToProcessor kept(yardstick.Processor());
  std::optional<size_t> driverBytes, yardstickBytes;
  const auto check = [&](std::optional<size_t>& first, size_t bytes) {
    if (!first) first = bytes;
    if (bytes != *first) throw std::runtime_error("the " + kind.Figures() + " page decoded to another size");
    if (driverBytes && yardstickBytes && *driverBytes != *yardstickBytes) {
      throw std::runtime_error("the " + kind.Figures() +
                               " page decoded to another size than libjpeg-turbo's");
    }
  };

  const auto [driver, library] = BestInTurn(
      kDecodesAPage,
      [&] {
        size_t bytes = 0;
        const double start = WallMilliseconds();
        const auto result =
            Pump(*MakePipe(options), stream, options, [&](auto piece) { bytes += piece.size(); }).result;
        const double milliseconds = WallMilliseconds() - start;
        if (result != RkImagePipeline::IP_DONE) {
          throw std::runtime_error("the " + kind.Figures() + " page did not decode");
        }
        check(driverBytes, bytes);
        return milliseconds;
      },
      [&] {
        const auto [bytes, milliseconds] = yardstick.Decode(kind.name);
        check(yardstickBytes, bytes);
        return milliseconds;
      });
  return {"Decode a 5100 x 6600 " + std::string(kind.name) + " page" + (kind.sse2 ? ", SSE2" : ""),
          kind.sse2 ? "libjpeg-turbo on SSE2" : "libjpeg-turbo", driver, library, kind.limit};
}

}  // namespace

void MeasureImagePipe(Table& table) {
  CYardstick widest(false), sse2(true);
  for (const PageLimit& kind : kPages) table.push_back(MeasurePage(kind, kind.sse2 ? sse2 : widest));
}

}  // namespace Bench
