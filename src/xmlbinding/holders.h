#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xmlbinding/node.h"

// The bases of the generated classes for elements with simple content, one for each kind of value.
// Text that is no value of its kind throws StringParseException or OutOfRangeException.
namespace RkXml {

class CTextHolder : public CTypeBase {
public:
  using CTypeBase::CTypeBase;

  std::wstring value() const { return m_node.Text(); }
  void set(std::wstring_view text) const { m_node.SetText(text); }
};

class CUnsignedHolder : public CTypeBase {
public:
  using CTypeBase::CTypeBase;

  std::uint64_t value() const;
  // A larger number is out of range; it is not cut.
  std::uint32_t value32() const;
  void set(std::uint64_t number) const;
};

class CBooleanHolder : public CTypeBase {
public:
  using CTypeBase::CTypeBase;

  // Any text but "false" and "0" is true.
  bool value() const;
};

class CDoubleHolder : public CTypeBase {
public:
  using CTypeBase::CTypeBase;

  double value() const;
};

}  // namespace RkXml
