#pragma once

#include <stdexcept>
#include <string_view>

// What the binding throws, besides _com_error: E_POINTER for any use of an absent node, and the DOM's own
// code when a call to it fails.
namespace RkXml {

// The base of the binding's own exceptions. what() gives the message in UTF-8.
class Exception : public std::runtime_error {
public:
  explicit Exception(std::wstring_view message);
};

// An element's text is not a value of the element's type.
class ConversionException : public Exception {
  using Exception::Exception;
};

class StringParseException : public ConversionException {
  using ConversionException::ConversionException;
};

class OutOfRangeException : public ConversionException {
  using ConversionException::ConversionException;
};

// A document could not be read or parsed.
class DataSourceUnavailableException : public Exception {
  using Exception::Exception;
};

// A document could not be written.
class DataTargetUnavailableException : public Exception {
  using Exception::Exception;
};

class InvalidOperationException : public Exception {
  using Exception::Exception;
};

}  // namespace RkXml
