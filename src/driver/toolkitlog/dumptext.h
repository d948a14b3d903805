#pragma once

#include <windows.h>

#include <algorithm>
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

  // Null for a code that has no word.
  static const wchar_t* Find(ULONG code, std::span<const DumpWord> words) {
    const auto found = std::ranges::find(words, code, &DumpWord::value);
    return found == words.end() ? nullptr : found->text;
  }

  static std::wstring Name(ULONG code, std::span<const DumpWord> words,
                           RkUtils::FormatString<ULONG> unknown = L"unknown type: 0x%x") {
    const wchar_t* word = Find(code, words);
    return word ? word : RkUtils::Format(unknown, code);
  }

private:
  std::wstring m_text;
};
