#pragma once

#include <cstdarg>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

namespace RkUtils {
namespace FormatDetail {

enum class Kind { Int32, Int64, Real, WideText, NarrowText, Pointer, Unprintable };

template <class T>
consteval Kind KindOf() {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return sizeof(T) > 4 ? Kind::Int64 : Kind::Int32;
  } else if constexpr (std::is_floating_point_v<T>) {
    return Kind::Real;
  } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
    return Kind::WideText;
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return Kind::NarrowText;
  } else {
    return std::is_pointer_v<T> ? Kind::Pointer : Kind::Unprintable;
  }
}

template <class T>
inline constexpr Kind kKindOf = KindOf<T>();

consteval bool Accepts(std::wstring_view modifiers, wchar_t conversion, Kind kind) {
  const auto has = [&](std::wstring_view text) { return modifiers.find(text) != modifiers.npos; };
  switch (conversion) {
    case L's': return kind == (has(L"h") ? Kind::NarrowText : Kind::WideText);
    case L'S': return kind == Kind::NarrowText;
    case L'p': return kind == Kind::Pointer || kind == Kind::WideText || kind == Kind::NarrowText;
    case L'e':
    case L'f':
    case L'g': return kind == Kind::Real;
    case L'c':
    case L'd':
    case L'i':
    case L'u':
    case L'x':
    case L'X': return kind == Kind::Int64 || (kind == Kind::Int32 && !has(L"I") && !has(L"ll"));
    default: return false;
  }
}

consteval bool Matches(std::wstring_view format, std::initializer_list<Kind> kinds) {
  const Kind* kind = kinds.begin();
  for (size_t at = format.find(L'%'); at != format.npos; at = format.find(L'%', at + 1)) {
    const size_t start = at + 1;
    at = format.find_first_not_of(L"-+ #0123456789.hlI", start);
    if (at == format.npos) return false;
    if (format[at] == L'%') continue;
    if (kind == kinds.end() || !Accepts(format.substr(start, at - start), format[at], *kind++)) return false;
  }
  return kind == kinds.end();
}

// Never defined: its name is the compiler's error message.
void TheFormatDoesNotMatchItsArguments();

// A format that is known to be a constant of the program and to match arguments of these kinds.
template <Kind... kinds>
struct CheckedText {
  consteval CheckedText(const wchar_t* format) : text(format) {
    if (!Matches(format, {kinds...})) TheFormatDoesNotMatchItsArguments();
  }

  const wchar_t* text;
};

// The same, with the source line of the call that it is handed to. It can be moved on but not copied, so a
// format kept in a constant cannot pass off the line where it was made as the line of a later call.
template <Kind... kinds>
struct CheckedFormat {
  consteval CheckedFormat(const wchar_t* format, std::source_location where = std::source_location::current())
      : CheckedFormat(CheckedText<kinds...>(format), where) {}
  consteval CheckedFormat(CheckedText<kinds...> named,
                          std::source_location where = std::source_location::current())
      : text(named.text), line(where.line()) {}

  CheckedFormat(CheckedFormat&&) = default;
  CheckedFormat(const CheckedFormat&) = delete;
  CheckedFormat& operator=(const CheckedFormat&) = delete;

  const wchar_t* text;
  unsigned line;
};

// A view has no terminator, so it is printed from a copy.
template <class T>
decltype(auto) Terminated(const T& value) {
  if constexpr (std::is_same_v<T, std::wstring_view> || std::is_same_v<T, std::string_view>) {
    return std::basic_string(value);
  } else {
    return value;
  }
}

template <class T>
auto Plain(const T& value) {
  if constexpr (std::is_class_v<T>) {
    return value.c_str();
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else {
    return value;
  }
}

std::wstring FormatUnchecked(const wchar_t* format, ...);

}  // namespace FormatDetail

// A printf format with the Windows rules (%s wide, %S narrow, %I64d), checked against its arguments at
// compile time. Text from outside can therefore never be one.
template <class... Args>
using FormatString = FormatDetail::CheckedFormat<FormatDetail::kKindOf<Args>...>;

// A format kept in a named constant. Each use of it takes the line of its call.
template <class... Args>
using NamedFormat = FormatDetail::CheckedText<FormatDetail::kKindOf<Args>...>;

// Hands `print` the arguments in the form that C varargs take: strings as pointers, enumerations as numbers.
template <class Print, class... Args>
decltype(auto) WithVarargs(Print&& print, const Args&... args) {
  return print(FormatDetail::Plain(FormatDetail::Terminated(args))...);
}

std::wstring FormatV(const wchar_t* format, va_list arguments);

template <class... Args>
std::wstring Format(const FormatString<Args...>& format, const Args&... args) {
  return WithVarargs([&](auto... plain) { return FormatDetail::FormatUnchecked(format.text, plain...); },
                     args...);
}

}  // namespace RkUtils
