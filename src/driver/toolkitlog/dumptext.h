#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "foundation/utils/format.h"

// What the log calls one bit or one code of a record's field.
struct DumpWord {
  ULONG value;
  const wchar_t* text;
};

// The text of one record in the toolkit log: a heading and a line for each field. A value of one thread.
class CDumpText {
public:
  explicit CDumpText(std::wstring_view heading) { Line(heading); }

  void Line(std::wstring_view label, std::wstring_view value = {}) {
    m_text.append(label).append(value) += L'\n';
  }
  void Line(std::wstring_view label, LONGLONG value) { Line(label, std::to_wstring(value)); }
  void Flag(std::wstring_view label, bool value) { Line(label, Boolean(value)); }

  const std::wstring& Text() const { return m_text; }

  static const wchar_t* Boolean(bool value) { return value ? L"TRUE" : L"FALSE"; }

  // The words of the bits that are set, in the table's order.
  static std::wstring Bits(ULONG bits, std::span<const DumpWord> words) {
    std::wstring text;
    for (const DumpWord& word : words) {
      if (bits & word.value) text += word.text;
    }
    return text;
  }

  static std::wstring Name(ULONG code, std::span<const DumpWord> words,
                           RkUtils::FormatString<ULONG> unknown = L"unknown type: 0x%x") {
    for (const DumpWord& word : words) {
      if (code == word.value) return word.text;
    }
    return RkUtils::Format(unknown, code);
  }

private:
  std::wstring m_text;
};
