#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace RkCrypt {

// The Base64 form of a text, taking the low byte of each character, with CR LF after every full line. A
// value.
template <class Char>
class CBase64 {
public:
  explicit CBase64(std::basic_string_view<Char> text) {
    constexpr size_t kBytesPerLine = 57;
    for (size_t at = 0; at < text.size(); at += 3) {
      const auto group = text.substr(at, 3);
      AppendGroup(group);
      if ((at + group.size()) % kBytesPerLine == 0) m_encoded += {Char('\r'), Char('\n')};
    }
  }

  const std::basic_string<Char>& Text() const { return m_encoded; }

private:
  void AppendGroup(std::basic_string_view<Char> group) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    uint32_t bits = 0;
    for (size_t i = 0; i < 3; ++i) bits = bits << 8 | (i < group.size() ? uint8_t(group[i]) : 0);
    for (size_t i = 0; i < 4; ++i) {
      m_encoded += Char(i <= group.size() ? kAlphabet[bits >> (18 - 6 * i) & 63] : '=');
    }
  }

  std::basic_string<Char> m_encoded;
};

}  // namespace RkCrypt
