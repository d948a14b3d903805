/*
 * Keeps the latest event of each category as finished XML and serves them as one table. Raise
 * replaces the category's text, advances the revision and wakes the held requests; Serve holds a
 * request whose tag is current and answers from the state it finds afterwards. The lock is
 * released during the hold, or Raise could not get in.
 */
#include "sim/scanner/eventtable.h"

#include <cstdlib>
#include <utility>

#include "sim/scanner/xmltext.h"

namespace Sim {

using Xml::Element;

void CEventTable::Raise(const std::string& category, const std::string& resourceUri,
                        const std::string& resourceType) {
  const std::lock_guard lock(m_mutex);
  m_events[category] =
      Element("ev:Event", Element("dd:UnqualifiedEventCategory", category) +
                              Element("dd:AgingStamp", "1-" + std::to_string(++m_revision)) +
                              Element("ev:Payload", Element("dd:ResourceURI", resourceUri) +
                                                        Element("dd:ResourceType", resourceType)));
  // The event is a manual-reset one, so it wakes every request that shares it. Leaving m_changed
  // null makes the next held request create a fresh, unset event.
  if (m_changed) SetEvent(std::exchange(m_changed, nullptr).get());
}

void CEventTable::Serve(const Request& request, IReply& reply) {
  constexpr DWORD kMillisecondsPerTenth = 100;
  const std::optional<std::string> knownTag = request.Header("If-None-Match");
  const std::optional<std::string> tenths = request.Query("timeout");

  std::unique_lock lock(m_mutex);
  // A request without a tag never equals the current one and is answered at once.
  if (tenths && knownTag == EntityTag()) {
    if (!m_changed) m_changed.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
    // This copy keeps the event alive after Raise has dropped its own reference.
    const std::shared_ptr<void> changed = m_changed;
    lock.unlock();
    // A timeout of 50 holds for 5000 milliseconds.
    const HoldResult result = reply.Hold(changed.get(), std::atoi(tenths->c_str()) * kMillisecondsPerTenth);
    if (result == HoldResult::Abandoned) return;
    lock.lock();
  }

  std::string table = Element("dd:Version", Element("dd:Revision", "1.0"));
  for (const auto& [category, event] : m_events) table += event;
  // If the hold ran out with no event, the tag still matches and the answer is 304 without a
  // table.
  Response response = knownTag == EntityTag() ? Response{304} : Xml::Document("ev:EventTable", table);
  response.headers.emplace_back("ETag", EntityTag());
  reply.Send(response);
}

std::string CEventTable::EntityTag() const {
  return '"' + std::to_string(m_revision) + '"';
}

}  // namespace Sim
