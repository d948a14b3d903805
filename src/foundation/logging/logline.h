#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The pieces that a log line is made of.
namespace RkLogging::LogLine {

// The performance counter in microseconds.
int64_t Microseconds() noexcept;

// "[pid] ".
std::wstring ProcessPrefix();

// What stands before the indentation: the fields that `options` ask for, then the markers of `flags`.
std::wstring Prefix(DWORD options, uint32_t flags, unsigned line, int64_t previousLineTime);

// A code with the system's words for it and for `lastError`, unless that is the same or none. Empty for a
// code of zero.
std::wstring ResultText(DWORD code, DWORD lastError);

}  // namespace RkLogging::LogLine
