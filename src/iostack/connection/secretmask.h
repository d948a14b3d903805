#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace RkIOStack {

// Hides the value of the Authorization header in what a connection logs of its writes. It belongs to the
// connection, and is told of the writes in their order.
class CSecretMask {
public:
  // The first `written` bytes of those offered to the device, fit for the log.
  std::string Apply(std::string_view offered, size_t written);

private:
  // After a short write, the next one may begin in the middle of the header and not be recognised.
  std::atomic<size_t> m_hiddenAhead = 0;
};

}  // namespace RkIOStack
