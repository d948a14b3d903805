#pragma once

#include <cstdint>

namespace RkImagePipeline {

// The answer of the pipe or of a transform: a set of the bits below.
using IpResult = uint16_t;

inline constexpr IpResult IP_READY = 0x0001;  // The transform needs no further call before new input.
inline constexpr IpResult IP_HEADER_DONE = 0x0002;
inline constexpr IpResult IP_ROW_CONSUMED = 0x0004;
inline constexpr IpResult IP_ROW_PRODUCED = 0x0008;
inline constexpr IpResult IP_BAD_INPUT = 0x0010;
inline constexpr IpResult IP_FAILED = 0x0020;
inline constexpr IpResult IP_INPUT_PAGE_END = 0x0040;
inline constexpr IpResult IP_OUTPUT_PAGE_END = 0x0080;
inline constexpr IpResult IP_SIGNAL = 0x0100;  // Reported once the output that came with it is delivered.
inline constexpr IpResult IP_DONE = 0x0200;    // Also the success value of every set-up operation.

}  // namespace RkImagePipeline
