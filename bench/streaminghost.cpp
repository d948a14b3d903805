/*
 * Sizes pages and bands from the settings, and pulls a started page through the driver one band at
 * a time, turning a failed outcome into an exception.
 */
#include "bench/streaminghost.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace Bench {
namespace {

constexpr size_t kBandLines = 64;

size_t LineBytes(const Sim::Settings& settings) {
  return Sim::BytesPerLine(settings.mode, settings.Columns(settings.width));
}

}  // namespace

void Require(const Support::Outcome& outcome) {
  if (!outcome.Failed()) return;
  std::ostringstream text;
  text << "the driver answered " << outcome;
  throw std::runtime_error(text.str());
}

size_t PageBytes(const Sim::Settings& settings) {
  return LineBytes(settings) * settings.Lines(settings.height);
}

Sim::Bytes MakeBand(const Sim::Settings& settings) {
  return Sim::Bytes(LineBytes(settings) * kBandLines);
}

void StreamPage(const Support::CHost& host, Sim::Bytes& band) {
  // The last read asks for just what is left: with a band of 64 lines, a page of 6600 takes 103
  // full bands and one of 8 lines. The same band is overwritten each time, and it must not be
  // empty, or nothing would be left to ask for.
  for (size_t left = size_t{host.Layout().dwBytesPerLine} * host.Layout().dwPixelHeight; left > 0;) {
    const auto wanted = DWORD(std::min(left, band.size()));
    DWORD received = 0;
    Require(host.Call(&IScanner::ReadScanEx, band.data(), wanted, &received));
    if (received != wanted) throw std::runtime_error("a page ended early");
    left -= received;
  }
}

}  // namespace Bench
