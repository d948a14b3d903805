/*
 * Assembles the driver, an optional fast clock, a simulated scanner and a host, and works out
 * which pages a job should give. The rig's members are built in the order of their declaration and
 * destroyed in reverse, so the host closes its session while scanner, clock and driver still
 * exist.
 */
#include "tests/endtoend/rig.h"

#include <objbase.h>

#include <sstream>
#include <stdexcept>

namespace Support {
namespace {

constexpr DWORD kClockFactor = 1000;

}  // namespace

CLoadedDriver::CLoadedDriver() : m_module(LoadLibraryW(L"corvanerestscan.dll")) {
  // Thrown before COM is initialised, so nothing is left to undo; the destructor does not run.
  if (!m_module) throw std::runtime_error("corvanerestscan.dll could not be loaded.");
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

CLoadedDriver::~CLoadedDriver() {
  // COM goes first, while the driver's code is still loaded.
  CoUninitialize();
  FreeLibrary(m_module);
}

CRig::CRig(Sim::Model model, Clock speed)
    : clock(speed == Clock::Fast ? std::make_unique<Sim::CFastClock>(kClockFactor, driver.Module())
                                 : nullptr),
      device(driver.Module(), std::move(model)),
      host(driver.Module(), device.Index()) {}

std::vector<Sim::Side> SidesOf(const std::vector<Sim::Sheet>& sheets, Sim::Source source) {
  std::vector<Sim::Side> sides;
  for (const Sim::Sheet& sheet : sheets) {
    sides.push_back(sheet.Front());
    // The back follows its front, so two sheets give sides in the order front, back, front, back.
    if (source == Sim::Source::Duplex) sides.push_back(sheet.Back());
  }
  return sides;
}

std::string FindWrongPage(const std::vector<Sim::Image>& pages, const std::vector<Sim::Side>& sides,
                          const Sim::Settings& settings) {
  // Missing pages are not reported, so a caller that needs them all has to compare the counts.
  if (pages.size() > sides.size()) return "There are more pages than sides.";
  for (size_t i = 0; i < pages.size(); ++i) {
    const Sim::Image drawn = Sim::Draw(sides[i], settings);
    const int difference = Sim::Difference(pages[i], drawn);
    if (difference <= (settings.jpeg ? Sim::kJpegTolerance : 0)) continue;
    std::ostringstream text;
    text << "Page " << i + 1 << " (" << pages[i].width << " x " << pages[i].height << ") differs by "
         << difference << " from side " << sides[i].number << " (" << drawn.width << " x " << drawn.height
         << ").";
    return text.str();
  }
  return {};
}

}  // namespace Support
