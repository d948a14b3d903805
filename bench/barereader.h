#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/utils/os/handle.h"

namespace Bench {

// The least that a program can do to get a page off a channel: blocking reads into one buffer, on the calling
// thread, with nothing parsed and nothing copied. It throws when the channel fails.
class CBareReader {
public:
  explicit CBareReader(const std::wstring& path);

  // Reads the whole response, which is chunked and has a body of that size.
  void Get(std::string_view target, size_t bodyBytes);

private:
  RkUtils::UniqueHandle m_channel;
  std::vector<char> m_buffer;
};

}  // namespace Bench
