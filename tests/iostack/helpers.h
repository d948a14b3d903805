#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "iostack/connection/iousb.h"
#include "sim/channel/channel.h"

namespace Support {

// A reporter whose every answer is the function's.
class CReporter : public RkUtils::IProgressSink {
public:
  explicit CReporter(std::function<bool()> proceed) : m_proceed(std::move(proceed)) {}
  bool OnProgress(double, uint32_t, va_list) override { return m_proceed(); }

private:
  const std::function<bool()> m_proceed;
};

// A closed connection to the channel, patient enough for a busy machine.
inline RefPtr<RkIOStack::IDeviceConnection> ConnectionTo(const Sim::CChannel& channel) {
  auto connection = MakeRef<RkIOStack::CIOUSB>();
  EXPECT_EQ(connection->InitializeFromAddress(channel.Path()), S_OK);
  connection->SetReadTimeout(60000);
  return connection;
}

// Bytes in which any that is lost, doubled or out of place shows.
inline std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char(uint32_t(i * 2654435761u) >> 24);
  return bytes;
}

}  // namespace Support
