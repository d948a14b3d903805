#include "foundation/utils/format.h"

#include <cwchar>

#include "foundation/utils/scopeexit.h"

namespace RkUtils {

// The standard vswprintf will not do: with this compiler it takes %s for a narrow text.
std::wstring FormatV(const wchar_t* format, va_list arguments) {
  va_list forCounting;
  va_copy(forCounting, arguments);
  const int length = _vscwprintf(format, forCounting);
  va_end(forCounting);
  if (length <= 0) return {};

  std::wstring text(length, L'\0');
  _vsnwprintf(text.data(), text.size(), format, arguments);
  return text;
}

std::wstring FormatDetail::FormatUnchecked(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const ScopeExit end([&] { va_end(arguments); });
  return FormatV(format, arguments);
}

}  // namespace RkUtils
