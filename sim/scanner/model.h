#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/channel/reply.h"
#include "sim/paper/paper.h"

namespace Sim {

enum class WalkupGeneration { First, Second };

// How the job document numbers the pages of a job. The paths of the pages count sides from 1 in any case.
enum class PageNumbering { SidesFromOne, SidesFromZero, Sheets };

struct Extent {
  uint32_t width;
  uint32_t height;
};

// What kind of scanner it is. The defaults are a model that has everything.
struct Model {
  std::string name = "Corvane 4200";
  Extent platen = {kLetterWidth, 3508};
  std::optional<Extent> feeder = Extent{kLetterWidth, 4200};
  // Elements of the extents, such as "MinWidth", that the capabilities leave out for each source.
  std::vector<std::string> platenOmits = {}, feederOmits = {};
  uint32_t feederCapacity = 35;
  bool duplex = true;
  bool jpeg = true;
  // In rising order.
  std::vector<uint32_t> resolutions = {75, 100, 150, 200, 300, 600, 1200};
  WalkupGeneration walkup = WalkupGeneration::Second;
  // How often the job document says that a page is being prepared before it says that it is ready.
  uint32_t readsWhilePreparing = 1;
  PageNumbering pageNumbering = PageNumbering::SidesFromOne;
};

inline constexpr char kDiscoveryTreePath[] = "/DevMgmt/DiscoveryTree.xml";
inline constexpr char kCapabilitiesPath[] = "/Scan/ScanCaps.xml";
inline constexpr char kStatusPath[] = "/Scan/Status";
inline constexpr char kEventTablePath[] = "/EventMgmt/EventTable";
// Settings are posted here, and page P of job J is read from J/Pages/P below it.
inline constexpr char kScanJobsPath[] = "/Scan/Jobs";
// The document of job J is J below this. Jobs count from 1.
inline constexpr char kJobListPath[] = "/Jobs/JobList";
// What the device puts before a path in a Location header.
inline constexpr char kOrigin[] = "http://localhost:8080";

Response DiscoveryTree();
Response Capabilities(const Model& model);

// The settings in a posted document; nothing when it is malformed or asks for what the model cannot do.
std::optional<Settings> ReadSettings(std::string_view document, const Model& model);
// The children of a ScanSettings element.
std::string WriteSettings(const Settings& settings);

}  // namespace Sim
