#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/scanner/eventtable.h"
#include "sim/scanner/model.h"

namespace Sim {

// What the user chooses before pressing the scan button. The texts are those of the walk-up documents.
struct ButtonPress {
  std::string shortcut = "SavePDF";
  std::string plex = "Simplex";
  // Only the second generation tells its host.
  std::string event = "ScanRequested";
};

// A computer that the panel can scan to.
struct Destination {
  std::string name;
  std::string hostname = {};
  std::string linkType = "Network";
  std::string path = {};
  std::optional<ButtonPress> choice = {};
};

// The scanner's front panel: the computers that have registered with it, in either generation of the
// walk-up documents, and its scan button. It belongs to the scanner; any thread may call it.
class CPanel {
public:
  static constexpr uint32_t kMaxNetworkDestinations = 15;
  static constexpr uint32_t kUserActionSeconds = 60;

  CPanel(WalkupGeneration generation, CEventTable& events);

  // The path of the list of destinations.
  std::string ListPath() const;
  // Gives the destination's path.
  std::string Register(Destination destination);
  std::vector<Destination> Destinations() const;

  // Scans to the computer that registered last. False when there is none.
  bool PressScanButton(const ButtonPress& press = {});
  // Called after each press, on the thread that pressed.
  void OnPress(std::function<void()> observer);

  // Nothing when the request is not for the panel.
  std::optional<Response> Serve(const Request& request);

private:
  Response Post(std::string_view document);
  std::string Write(const Destination& destination) const;
  Response WriteList(const std::string& destinations) const;
  // As "wus:WalkupScanDestination" or "wus2:WalkupScanToCompDestination" for "Destination".
  std::string NameOf(std::string_view suffix) const;

  const bool m_isSecondGeneration;
  const std::string m_prefix;
  const std::string m_stem;
  CEventTable& m_events;
  mutable std::recursive_mutex m_mutex;
  std::vector<Destination> m_destinations;
  uint32_t m_registrations = 0;
  std::string m_lastEvent;
  std::function<void()> m_observer;
};

}  // namespace Sim
