#pragma once

// Stands in for the checked formatting, on which no parser depends.

#include <string>

namespace RkUtils {

std::wstring Format(const auto&...) {
  return {};
}

}  // namespace RkUtils
