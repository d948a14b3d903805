#pragma once

#include "tests/endtoend/rig.h"

namespace Bench {

// A letter sheet in colour at 600 dots per inch: 5100 x 6600 pixels.
inline constexpr Sim::Settings kLargePage{.xResolution = 600, .yResolution = 600};

// Throws when the driver has failed.
void Require(const Support::Outcome& outcome);

size_t PageBytes(const Sim::Settings& settings);

// Room for as many lines as the benchmark's host asks for at a time.
Sim::Bytes MakeBand(const Sim::Settings& settings);

// Reads the page that has been started as a host that passes its lines on does, keeping none. Throws unless
// all of them come.
void StreamPage(const Support::CHost& host, Sim::Bytes& band);

}  // namespace Bench
