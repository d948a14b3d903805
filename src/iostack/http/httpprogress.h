#pragma once

#include <cstdint>

// What the HTTP client tells a progress reporter that it is doing.
namespace RkIOStack::ProgressStatus {

inline constexpr uint32_t kWorking = 0;
inline constexpr uint32_t kConnecting = 3;
inline constexpr uint32_t kSending = 10;
inline constexpr uint32_t kReceiving = 11;

}  // namespace RkIOStack::ProgressStatus
