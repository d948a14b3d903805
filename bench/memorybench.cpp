// The scanner stays in this process and each scan has a fresh host process, so that what that process grows
// by is the driver's: its code, heap and stacks, and the system libraries that it brings in.

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench/bench.h"
#include "bench/streaminghost.h"
#include "tests/support/childprocess.h"

namespace Bench {
namespace {

constexpr double kMegabyte = 1024 * 1024;
constexpr double kAllowanceMegabytes = 16;
constexpr uint32_t kLongestSheet = 4200;
constexpr char kFigureFile[] = "memory.txt";

struct Case {
  const char* name;
  Sim::Source source;
  uint32_t length;
  bool jpeg;

  bool HasBackSide() const { return source == Sim::Source::Duplex; }

  Sim::Settings Settings() const {
    Sim::Settings settings = kLargePage;
    settings.source = source;
    settings.height = length;
    settings.jpeg = jpeg;
    return settings;
  }
};

constexpr Case kCases[] = {
    {"Peak memory, 5100 x 600 raw", Sim::Source::Feeder, Sim::kUnitsPerInch, false},
    {"Peak memory, 5100 x 8400 raw", Sim::Source::Feeder, kLongestSheet, false},
    {"Peak memory, 5100 x 8400 JPEG", Sim::Source::Feeder, kLongestSheet, true},
    {"Peak memory, 5100 x 6600 back side", Sim::Source::Duplex, Sim::kLetterLength, false},
};

PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) || !counters.WorkingSetSize) {
    throw std::runtime_error("the system does not tell a process's memory");
  }
  return counters;
}

void ScanSheet(DWORD scannerProcess, const Case& sheet, Sim::Bytes& band) {
  const Support::CLoadedDriver driver;
  Sim::CDeviceTree tree(driver.Module(), scannerProcess);
  const auto nodes = Sim::PlugIn(tree, Sim::CPluggedScanner::DescriptionFor(scannerProcess));
  Support::CHost host(driver.Module(), nodes.scanner->DriverIndex());

  Require(host.Open());
  Require(host.Configure(sheet.Settings()));
  Require(host.Call(&IADF3::ADFStartJob));
  for (int sides = sheet.HasBackSide() ? 2 : 1; sides > 0; --sides) {
    Require(host.Call(&IScanner::StartScan));
    StreamPage(host, band);
    Require(host.Call(&IScanner::StopScan));
  }
  Require(host.Call(&IADF3::ADFEndJob));
}

int RunHost(const std::wstring& argument) {
  DWORD scannerProcess = 0;
  size_t index = 0;
  std::wistringstream(argument) >> scannerProcess >> index;
  Sim::Bytes band = MakeBand(kLargePage);

  const size_t before = MemoryCounters().WorkingSetSize;
  ScanSheet(scannerProcess, kCases[index], band);
  const double grown = (MemoryCounters().PeakWorkingSetSize - before) / kMegabyte;
  return std::ofstream(kFigureFile) << grown << '\n' << std::flush ? EXIT_SUCCESS : EXIT_FAILURE;
}

const Support::CChildRole kHost("host", RunHost);

// Every case's host writes the same file, so the figure that the case before left is removed first: one that
// this host did not write must not be read as its own.
double PeakMegabytes(size_t index) {
  std::remove(kFigureFile);
  const Support::CChildProcess host(kHost,
                                    std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(index));
  if (host.Wait() != EXIT_SUCCESS) throw std::runtime_error("the host process failed");
  double megabytes = 0;
  if (!(std::ifstream(kFigureFile) >> megabytes)) throw std::runtime_error("the host process gave no figure");
  return megabytes;
}

}  // namespace

void MeasureMemory(Table& table) {
  Sim::CPluggedScanner device;
  for (size_t index = 0; index < std::size(kCases); ++index) {
    const Case& sheet = kCases[index];
    device.scanner.LoadFeeder(Sim::Stack(1, sheet.length));
    const double buffered = sheet.HasBackSide() ? PageBytes(sheet.Settings()) / kMegabyte : 0;
    table.push_back({sheet.name, sheet.HasBackSide() ? "the allowance and the page" : "the allowance",
                     PeakMegabytes(index), kAllowanceMegabytes + buffered, 1, "MB"});
  }
}

}  // namespace Bench
