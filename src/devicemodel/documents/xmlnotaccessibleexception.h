#pragma once

#include <stdexcept>

namespace RkDeviceModel {

// Thrown by a document reader that misses an element or a document; the text says which.
class CXmlNotAccessibleException : public std::runtime_error {
public:
  explicit CXmlNotAccessibleException(const char* text) : std::runtime_error(text) {}
};

}  // namespace RkDeviceModel
