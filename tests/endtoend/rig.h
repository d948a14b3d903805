#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/pluggedscanner.h"
#include "sim/system/fastclock.h"
#include "tests/endtoend/host.h"

namespace Support {

// The DLL that lies beside the executable, loaded, with COM initialised on the thread that owns this.
class CLoadedDriver {
public:
  // Throws when it cannot be loaded.
  CLoadedDriver();
  CLoadedDriver(const CLoadedDriver&) = delete;
  ~CLoadedDriver();

  HMODULE Module() const { return m_module; }

private:
  const HMODULE m_module;
};

enum class Clock { Fast, Real };

// The built DLL with a simulated scanner below it and a host, which has yet to open it, above it. There is
// one at a time in a process.
class CRig {
public:
  explicit CRig(Sim::Model model = {}, Clock speed = Clock::Fast);

  const CLoadedDriver driver;
  // Null with the real clock.
  const std::unique_ptr<Sim::CFastClock> clock;
  Sim::CPluggedScanner device;
  CHost host;
};

// The sides that a job over these sheets scans, in order.
std::vector<Sim::Side> SidesOf(const std::vector<Sim::Sheet>& sheets, Sim::Source source);

// Says what is wrong with the first page that is not the side at its place; empty when all are right. There
// may be fewer pages than sides.
std::string FindWrongPage(const std::vector<Sim::Image>& pages, const std::vector<Sim::Side>& sides,
                          const Sim::Settings& settings);

}  // namespace Support
