/*
 * Keeps the list of computers that have registered with the panel and answers the walk-up requests
 * about them. Hosts register through Serve and Post, tests directly through Register; a press then
 * marks the latest one with the user's choice and raises an event that carries its path, where the
 * host can read the choice. The two generations share this code and differ in prefix, stem and a
 * few documents. One mutex guards the list, the last event and the observer.
 */
#include "sim/scanner/panel.h"

#include <algorithm>

#include "sim/scanner/xmltext.h"

namespace Sim {

using Xml::Element;

// The prefix and the stem are derived from m_isSecondGeneration, so that member must stay declared
// ahead of them.
CPanel::CPanel(WalkupGeneration generation, CEventTable& events)
    : m_isSecondGeneration(generation == WalkupGeneration::Second),
      m_prefix(m_isSecondGeneration ? "wus2:" : "wus:"),
      m_stem(m_isSecondGeneration ? "WalkupScanToComp" : "WalkupScan"),
      m_events(events) {}

// Gives "/WalkupScan/WalkupScanDestinations" or "/WalkupScanToComp/WalkupScanToCompDestinations".
// Paths of single destinations are built on it.
std::string CPanel::ListPath() const {
  return "/" + m_stem + "/" + m_stem + "Destinations";
}

std::string CPanel::Register(Destination destination) {
  const std::lock_guard lock(m_mutex);
  // A computer that registers again replaces its earlier entry and moves to the end, which makes
  // it the one that the next press picks. The hostname is not compared.
  std::erase_if(m_destinations, [&](const Destination& earlier) {
    return earlier.name == destination.name && earlier.linkType == destination.linkType;
  });
  // The counter does not go back when an entry leaves, so an old path cannot come to mean another
  // computer. After A, B and A again, the list is B at 2 and A at 3, and path 1 is gone.
  destination.path = ListPath() + "/" + std::to_string(++m_registrations);
  return m_destinations.emplace_back(std::move(destination)).path;
}

std::vector<Destination> CPanel::Destinations() const {
  const std::lock_guard lock(m_mutex);
  return m_destinations;
}

bool CPanel::PressScanButton(const ButtonPress& press) {
  const std::lock_guard lock(m_mutex);
  if (m_destinations.empty()) return false;
  // The choice is stored before the event is raised, so that a host following the event finds it
  // in the destination's document.
  m_destinations.back().choice = press;
  m_lastEvent = press.event;
  m_events.Raise("ScanEvent", kOrigin + m_destinations.back().path, "wus:" + m_stem + "Destination");
  // Runs with m_mutex held. The mutex is recursive, so the observer may call the panel from this
  // thread, but other threads wait until it returns.
  if (m_observer) m_observer();
  return true;
}

void CPanel::OnPress(std::function<void()> observer) {
  const std::lock_guard lock(m_mutex);
  m_observer = std::move(observer);
}

// Nothing means that the caller should look elsewhere; CScanner::Serve then goes on to its own
// paths. A destination that has been deleted ends up there too.
std::optional<Response> CPanel::Serve(const Request& request) {
  const std::lock_guard lock(m_mutex);
  const std::string path = request.Path();
  const auto destination = std::ranges::find(m_destinations, path, &Destination::path);
  if (request.method == "POST" && path == ListPath()) return Post(request.body);
  if (request.method == "DELETE" && destination != m_destinations.end()) {
    m_destinations.erase(destination);
    return Response{204};
  }
  if (request.method != "GET") return std::nullopt;

  if (path == ListPath()) {
    std::string all;
    for (const Destination& each : m_destinations) all += Element(NameOf("Destination"), Write(each));
    return WriteList(all);
  }
  if (destination != m_destinations.end()) {
    // The first generation has no document for one destination, only a list of one.
    return m_isSecondGeneration ? Xml::Document(NameOf("Destination"), Write(*destination))
                                : WriteList(Element(NameOf("Destination"), Write(*destination)));
  }
  if (m_isSecondGeneration && path == "/WalkupScanToComp/WalkupScanToCompCaps") {
    const std::string timeout = Element("dd:ValueFloat", kUserActionSeconds) + Element("dd:Unit", "seconds");
    return Xml::Document(NameOf("Caps"), Element("wus2:MaxNetworkDestinations", kMaxNetworkDestinations) +
                                             Element("wus2:SupportsMultiItemScanFromPlaten", "true") +
                                             Element("wus2:UserActionTimeout", timeout));
  }
  // Until the first press there is no event to describe, and the request is passed on like an
  // unknown path.
  if (m_isSecondGeneration && path == "/WalkupScanToComp/WalkupScanToCompEvent" && !m_lastEvent.empty()) {
    return Xml::Document(NameOf("Event"), Element(NameOf("EventType"), m_lastEvent));
  }
  return std::nullopt;
}

// Called from Serve with m_mutex held, and Register locks it again, which is why the mutex has to
// be recursive.
Response CPanel::Post(std::string_view document) {
  const std::optional<Xml::Node> root = Xml::Parse(document, NameOf("Destination"));
  if (!root || root->TextOf("Hostname").empty()) return {400};
  const std::string path = Register({std::string(root->TextOf("Name")), std::string(root->TextOf("Hostname")),
                                     std::string(root->TextOf("LinkType"))});
  return {201, {{"Location", kOrigin + path}}};
}

std::string CPanel::Write(const Destination& destination) const {
  std::string elements = Element("dd:ResourceURI", destination.path) +
                         Element("dd:Name", Xml::Escape(destination.name)) +
                         Element("dd3:Hostname", Xml::Escape(destination.hostname)) +
                         Element(m_prefix + "LinkType", destination.linkType);
  // Absent until the button has been pressed for this destination, and lost when the computer
  // registers anew.
  if (const auto& choice = destination.choice) {
    elements += Element(NameOf("Settings"),
                        Element("scantype:ScanSettings", Element("dd:ScanPlexMode", choice->plex)) +
                            Element(m_prefix + "Shortcut", choice->shortcut));
  }
  return elements;
}

// The first generation states the limit inside each list, even a list of one; the second has it in
// the Caps document.
Response CPanel::WriteList(const std::string& destinations) const {
  const std::string limit = Element("wus:MaxNetworkDestinations", kMaxNetworkDestinations);
  return Xml::Document(NameOf("Destinations"), m_isSecondGeneration ? destinations : limit + destinations);
}

std::string CPanel::NameOf(std::string_view suffix) const {
  return m_prefix + m_stem + std::string(suffix);
}

}  // namespace Sim
