#pragma once

#include <optional>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/setupapi.h"

namespace RkDeviceManager {

// Owns a SetupAPI device information set for the length of one operation, into whose trace a failure to
// destroy it goes.
class CDevInfoSet {
public:
  // Takes the last error. It is written with the line where the set is made.
  using FailureLine = RkUtils::FormatString<DWORD>;

  CDevInfoSet(HDEVINFO set, RkLogging::CFunctionTrace& trace, FailureLine failureLine) noexcept
      : m_set(set), m_trace(trace), m_failureLine(std::move(failureLine)) {}
  ~CDevInfoSet();

  CDevInfoSet(const CDevInfoSet&) = delete;
  CDevInfoSet& operator=(const CDevInfoSet&) = delete;

  HDEVINFO get() const noexcept { return m_set; }
  explicit operator bool() const noexcept { return m_set != INVALID_HANDLE_VALUE; }

  // Nothing after the last one.
  std::optional<DEVINST> NodeAt(DWORD index) const noexcept;

private:
  const HDEVINFO m_set;
  RkLogging::CFunctionTrace& m_trace;
  FailureLine m_failureLine;
};

// An empty SetupAPI record that states its own size.
template <class Record>
Record Sized() {
  Record record{};
  record.cbSize = sizeof(record);
  return record;
}

}  // namespace RkDeviceManager
