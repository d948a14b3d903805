// The yardstick of the benchmark's decode rows, in the current folder. `encode` encodes the pages with
// libjpeg-turbo and leaves each as NAME.jpg. `serve` decodes them for the benchmark's turns, which
// bench/timing.h describes; with --sse2 it keeps the library to SSE2 and serves the colour and the grey page.

// The library's header needs FILE declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/timing.h"
#include "bench/yardstick/page.h"

namespace Bench {
namespace {

constexpr int kQuality = 85;

struct PageKind {
  const char* name;
  Paper paper;
  J_COLOR_SPACE colourSpace;
};
constexpr PageKind kPages[] = {{"colour", Paper::White, JCS_YCbCr},
                               {"grey", Paper::White, JCS_GRAYSCALE},
                               {"tinted colour", Paper::Tinted, JCS_YCbCr},
                               {"tinted grey", Paper::Tinted, JCS_GRAYSCALE}};
constexpr size_t kSse2Pages = 2;  // The first ones, on plain paper.

// The library's default for colour is 4:2:0.
std::vector<uint8_t> EncodePage(Paper paper, J_COLOR_SPACE colourSpace) {
  jpeg_error_mgr errors;
  jpeg_compress_struct encoder;
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &bytes, &size);

  encoder.image_width = kPageWidth;
  encoder.image_height = kPageHeight;
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_colorspace(&encoder, colourSpace);
  jpeg_set_quality(&encoder, kQuality, TRUE);

  jpeg_start_compress(&encoder, TRUE);
  std::vector<uint8_t> row(3 * kPageWidth);
  for (int y = 0; y < kPageHeight; ++y) {
    DrawRow(paper, y, row);
    JSAMPROW samples = row.data();
    jpeg_write_scanlines(&encoder, &samples, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);

  std::vector<uint8_t> stream(bytes, bytes + size);
  std::free(bytes);
  return stream;
}

// With the library's fastest settings, and as many rows at a time as it likes best. Returns the decoded size.
size_t DecodePage(const std::vector<uint8_t>& stream) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct decoder;
  decoder.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, stream.data(), stream.size());
  jpeg_read_header(&decoder, TRUE);
  decoder.dct_method = JDCT_IFAST;
  decoder.do_fancy_upsampling = FALSE;

  jpeg_start_decompress(&decoder);
  const JDIMENSION rowSize = decoder.output_width * decoder.output_components;
  const JSAMPARRAY rows = decoder.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                    rowSize, decoder.rec_outbuf_height);
  size_t bytes = 0;
  while (decoder.output_scanline < decoder.output_height) {
    bytes += rowSize * jpeg_read_scanlines(&decoder, rows, decoder.rec_outbuf_height);
  }
  jpeg_destroy_decompress(&decoder);
  return bytes;
}

double SteadyMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Encode() {
  for (const auto& [name, paper, colourSpace] : kPages) {
    const std::vector<uint8_t> stream = EncodePage(paper, colourSpace);
    std::ofstream page(std::string(name) + ".jpg", std::ios::binary);
    if (!page.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()))
             .flush()) {
      throw std::runtime_error("could not write the " + std::string(name) + " page");
    }
  }
}

// Long enough for Wine to start the benchmark, which connects first thing.
constexpr int kMillisecondsToWaitForTheBenchmark = 60'000;

// A socket of its own.
class CDescriptor {
public:
  CDescriptor(int descriptor, const char* failure) : m_descriptor(descriptor) {
    if (descriptor < 0) throw std::runtime_error(failure);
  }
  CDescriptor(CDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
  CDescriptor& operator=(CDescriptor&&) = delete;
  ~CDescriptor() {
    if (m_descriptor >= 0) close(m_descriptor);
  }

  int Get() const { return m_descriptor; }

private:
  int m_descriptor;
};

// Keeps the yardstick to the last processor that it may run on, which the benchmark can name as Windows does.
int KeepToOneProcessor() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (sched_getaffinity(0, sizeof processors, &processors) == 0) {
    for (int processor = std::min(CPU_SETSIZE, kNamedProcessors) - 1; processor >= 0; --processor) {
      if (!CPU_ISSET(processor, &processors)) continue;
      CPU_ZERO(&processors);
      CPU_SET(processor, &processors);
      if (sched_setaffinity(0, sizeof processors, &processors) == 0) return processor;
      break;
    }
  }
  throw std::runtime_error("could not keep to one processor");
}

// Listens on the loopback, at a port that the system picks, and says which in the port file, with the
// processor that it decodes on.
CDescriptor Listen(bool sse2, int processor) {
  CDescriptor listener(socket(AF_INET, SOCK_STREAM, 0), "could not make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener.Get(), 1) != 0 ||
      getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("could not listen on the loopback");
  }
  // Whole or not at all, as the benchmark may look for it at any moment.
  const std::string portFile = PortFile(sse2), written = portFile + ".new";
  if (!(std::ofstream(written) << ntohs(address.sin_port) << ' ' << processor << kLineEnd << std::flush) ||
      std::rename(written.c_str(), portFile.c_str()) != 0) {
    throw std::runtime_error("could not write " + portFile);
  }
  return listener;
}

CDescriptor AcceptTheBenchmark(const CDescriptor& listener, bool sse2) {
  pollfd waiting{listener.Get(), POLLIN, 0};
  const int ready = poll(&waiting, 1, kMillisecondsToWaitForTheBenchmark);
  std::remove(PortFile(sse2));
  if (ready != 1) throw std::runtime_error("the benchmark did not come");
  CDescriptor peer(accept(listener.Get(), nullptr, nullptr), "could not take the benchmark's connection");
  const int on = 1;
  setsockopt(peer.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return peer;
}

// Decodes a page for each request, until the benchmark closes the connection.
void Serve(bool sse2) {
  // The library reads this once, on its first call, so these pages need a process of their own.
  if (sse2 && setenv("JSIMD_FORCESSE2", "1", 1) != 0) throw std::runtime_error("could not keep to SSE2");
  std::map<std::string, std::vector<uint8_t>, std::less<>> pages;
  for (const PageKind& kind : std::span(kPages).first(sse2 ? kSse2Pages : std::size(kPages))) {
    pages.emplace(kind.name, ReadPage(kind.name));
  }

  const CDescriptor peer = AcceptTheBenchmark(Listen(sse2, KeepToOneProcessor()), sse2);
  const auto receive = [&](char* bytes, int size) { return recv(peer.Get(), bytes, size, 0); };
  const auto send = [&](const char* bytes, int size) {
    return ::send(peer.Get(), bytes, size, MSG_NOSIGNAL);
  };
  for (std::string name; ReadLine(receive, name);) {
    const auto page = pages.find(name);
    if (page == pages.end()) throw std::runtime_error("the benchmark asked for a page named \"" + name + '"');
    const double start = SteadyMilliseconds();
    const size_t bytes = DecodePage(page->second);
    const double milliseconds = SteadyMilliseconds() - start;
    SendAll(send, std::to_string(bytes) + ' ' + std::to_string(milliseconds) + kLineEnd);
  }
}

}  // namespace
}  // namespace Bench

int main(int argc, char** argv) try {
  using namespace Bench;
  using Arguments = std::vector<std::string_view>;
  const Arguments arguments(argv + 1, argv + argc);
  if (arguments == Arguments{"encode"}) {
    Encode();
  } else if (arguments == Arguments{"serve"} || arguments == Arguments{"serve", "--sse2"}) {
    Serve(arguments.size() == 2);
  } else {
    std::fprintf(stderr, "usage: yardstick encode | serve [--sse2]\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::fprintf(stderr, "yardstick: %s\n", error.what());
  return EXIT_FAILURE;
}
