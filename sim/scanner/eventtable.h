#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sim/channel/reply.h"

namespace Sim {

// The latest event of each category, under an entity tag that changes with every event. A request with a
// "timeout" in its query is held until there is something new. It belongs to the scanner; any thread may call
// it.
class CEventTable {
public:
  void Raise(const std::string& category, const std::string& resourceUri, const std::string& resourceType);
  void Serve(const Request& request, IReply& reply);

private:
  std::string EntityTag() const;

  std::mutex m_mutex;
  uint32_t m_revision = 1;
  std::map<std::string, std::string> m_events;
  // Set and replaced by each event. The requests that are being held share it.
  std::shared_ptr<void> m_changed;
};

}  // namespace Sim
