#pragma once

#include <string>
#include <string_view>

namespace RkIOStack {

// The longest header name, header value or Digest input, in characters.
inline constexpr size_t kLongestWireField = 1023;

// Request lines and headers travel in code page 1252. A character that it lacks becomes a question mark.
std::string ToWireText(std::wstring_view text);
std::wstring FromWireText(std::string_view bytes);

}  // namespace RkIOStack
