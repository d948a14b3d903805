#include "iostack/connection/secretmask.h"

#include <algorithm>

namespace RkIOStack {

std::string CSecretMask::Apply(std::string_view offered, size_t written) {
  constexpr std::string_view kHeader = "\nauthorization: ";
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };

  std::string text(offered);
  size_t hiddenEnd = std::min(m_hiddenAhead.load(), text.size());
  std::fill_n(text.begin(), hiddenEnd, '*');

  for (auto from = text.begin();;) {
    const auto header = std::ranges::search(from, text.end(), kHeader.begin(), kHeader.end(), {}, lower);
    if (header.empty()) break;
    from = std::find(header.end(), text.end(), '\r');
    std::fill(header.end(), from, '*');
    if (header.begin() < text.begin() + written) hiddenEnd = from - text.begin();
  }

  m_hiddenAhead = hiddenEnd - std::min(hiddenEnd, written);
  text.resize(written);
  return text;
}

}  // namespace RkIOStack
