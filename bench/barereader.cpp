/*
 * Sends a GET over a channel opened by its path and reads the response into one reused buffer,
 * each read overwriting the last, until the chunked body ends.
 */
#include "bench/barereader.h"

#include <stdexcept>

namespace Bench {
namespace {

// The channel is at its fastest with reads of this size, which is also that of its writes.
constexpr size_t kBufferSize = 128 * 1024;
constexpr std::string_view kLastChunk = "0\r\n\r\n";

}  // namespace

CBareReader::CBareReader(const std::wstring& path)
    : m_channel(
          CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)),
      m_buffer(kBufferSize) {
  if (!m_channel) throw std::runtime_error("the channel could not be opened");
}

void CBareReader::Get(std::string_view target, size_t bodyBytes) {
  const std::string request = "GET " + std::string(target) + " HTTP/1.1\r\nHOST: \r\n\r\n";
  DWORD count = 0;
  if (!WriteFile(m_channel.get(), request.data(), DWORD(request.size()), &count, nullptr)) {
    throw std::runtime_error("the channel could not be written");
  }

  size_t total = 0;
  do {
    if (!ReadFile(m_channel.get(), m_buffer.data(), DWORD(m_buffer.size()), &count, nullptr)) {
      throw std::runtime_error("the channel could not be read");
    }
    // The total counts headers and chunk framing too, so it can reach bodyBytes before the body is
    // complete, and the ending decides then. The size test keeps page data that ends a read with
    // the same five bytes from stopping the loop early.
    total += count;
  } while (total < bodyBytes || !std::string_view(m_buffer.data(), count).ends_with(kLastChunk));
}

}  // namespace Bench
