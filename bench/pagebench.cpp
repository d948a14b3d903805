#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "bench/barereader.h"
#include "bench/bench.h"
#include "bench/streaminghost.h"
#include "tests/imagepipe/pagedecoder.h"

namespace Bench {
namespace {

// Before a request the driver listens for stale data for 100 ms, and waits as long again before it cancels
// that read.
constexpr double kDrainMs = 200;

constexpr double kMegabyte = 1e6;
// The pace that the raw page is gated at. Through the Wine server the bare reader carries 250 to 500 MB/s
// unpaced from run to run, and a page at a pace near that races the reader against the channel. The gated
// pace leaves at least a fifth of what the bare reader carries unpaced in the same run, so that what the row
// adds to the pace is the driver's. 200 MB/s does so on all but the slowest runs, and keeps a driver that
// takes 13 ms longer a page, 2.6% of it, over the limit.
constexpr double kGatedBytesPerSecond = 200 * kMegabyte;
constexpr double kGatedShareOfUnpaced = 0.8;
constexpr double kPacedRawLimit = 1.02;
// A fast USB 3 channel. In some runs the channel does not carry it, and in some the driver falls behind it
// where the bare reader keeps it, so it is reported and not gated.
constexpr double kFastChannelBytesPerSecond = 400 * kMegabyte;
// Against the bare reader on a channel as fast as the machine makes it. That mostly measures the cost of a
// kernel call here, so it is reported and not gated.
constexpr double kRawAim = 1.05;
constexpr double kJpegLimit = 1.1;
constexpr double kSmallPageLimit = 1.1;

constexpr int kLargePageRounds = 9;
// Slow spells of the machine last some rounds and meet whichever side runs then. With three times as many
// rounds, each side of the gated page has some outside them.
constexpr int kPacedRounds = 3 * kLargePageRounds;
constexpr int kSmallPageRounds = 3;

// Notes when the next page starts to leave the channel, and how many bytes it puts on the wire, at the given
// pace or as fast as the host reads. It must outlive that page's request.
class CFirstByte {
public:
  explicit CFirstByte(Sim::CChannel& channel, double bytesPerSecond = 0) : m_channel(channel) {
    Sim::Trouble trouble = Sim::Trouble::Call([this] {
      m_channel.ClearRequests();
      m_time = WallMilliseconds();
    });
    trouble.bytesPerSecond = bytesPerSecond;
    trouble.alter = [this](const std::string& bytes) { m_wireBytes += bytes.size(); };
    channel.Strike({.method = "GET", .targetPrefix = Sim::kScanJobsPath}, std::move(trouble));
  }

  double MillisecondsSince() const { return WallMilliseconds() - m_time; }
  std::vector<Sim::Request> RequestsSince() const { return m_channel.Requests(); }
  uint64_t WireBytes() const { return m_wireBytes; }

private:
  Sim::CChannel& m_channel;
  std::atomic<double> m_time = 0;
  std::atomic<uint64_t> m_wireBytes = 0;
};

struct Step {
  std::string_view method, targetPrefix;
};

constexpr Step kConversation[] = {
    {"GET", Sim::kStatusPath},     // Is the scanner idle?
    {"POST", Sim::kScanJobsPath},  // The settings.
    {"GET", Sim::kJobListPath},    // The page is announced,
    {"GET", Sim::kJobListPath},    // and then it is ready.
    {"GET", Sim::kScanJobsPath},   // Its data.
    {"GET", Sim::kJobListPath},    // How did it end?
};

// Once a JPEG stream has ended, the driver asks twice how the page went before it hands out the last lines.
constexpr Step kJpegPageEnd[] = {{"GET", Sim::kJobListPath}, {"GET", Sim::kJobListPath}};

bool IsStep(const Sim::Request& request, const Step& step) {
  return request.method == step.method && request.target.starts_with(step.targetPrefix);
}

// Has the scanner send the page from memory from now on, and sees once that it arrives right.
void Prepare(Support::CRig& rig, const Sim::Settings& settings, const Sim::Bytes& page) {
  rig.device.scanner.SendFromMemory(page);
  const Support::JobResult job = rig.host.Scan(settings);
  Require(job.outcome);
  const std::string fault = Support::FindWrongPage(job.pages, {Sim::Side{}}, settings);
  if (!fault.empty()) throw std::runtime_error(fault);
}

struct Round {
  double milliseconds;
  std::vector<Sim::Request> requests;  // Those made meanwhile.
  uint64_t wireBytes = 0;              // All of the page's response.
};

// From the first byte that the scanner sends to the last line in the host's buffer. The driver may hand out
// the last lines before the end of the chunked body has left, but responses leave in the order of their
// requests, so the page's response has all gone once StopScan has its answer.
Round TimeThroughDriver(Support::CRig& rig, Sim::Bytes& band, double bytesPerSecond = 0) {
  const CFirstByte firstByte(rig.device.channel, bytesPerSecond);
  Require(rig.host.Call(&IScanner::StartScan));
  StreamPage(rig.host, band);
  Round round = {firstByte.MillisecondsSince(), firstByte.RequestsSince()};
  Require(rig.host.Call(&IScanner::StopScan));
  round.wireBytes = firstByte.WireBytes();
  return round;
}

// The scanner's page as a twin of the channel sends it, to a reader that needs no driver. The driver keeps
// its channel open between pages, so the twin is a channel of its own, and its response is the scanner's,
// framing included. It must not outlive the page. The benchmark's thread calls it.
class CTwin {
public:
  explicit CTwin(const Sim::Bytes& page)
      : m_channel([bytes = std::string_view(reinterpret_cast<const char*>(page.data()), page.size())](
                      const Sim::Request&, Sim::IReply& reply) {
          reply.Begin(200, {{"Content-Type", "application/octet-stream"}}, std::nullopt);
          reply.Write(bytes);
          reply.Flush();
        }),
        m_reader(m_channel.Path()),
        m_pageBytes(page.size()) {}

  // From the first byte that the twin sends to the last one in the bare reader's buffer.
  Round TimeBareReader(double bytesPerSecond = 0) {
    const CFirstByte firstByte(m_channel, bytesPerSecond);
    m_reader.Get(Sim::kScanJobsPath, m_pageBytes);
    return {firstByte.MillisecondsSince(), {}, firstByte.WireBytes()};
  }

private:
  Sim::CChannel m_channel;
  CBareReader m_reader;
  size_t m_pageBytes;
};

// The page cannot be read before its last byte has left, so the channel's pace is the floor of both sides.
// The pace is paid in the benchmark's process. A spell of the machine or of the channel may meet one side
// and spare the other; taking turns, each side has rounds outside the spells, and keeps its best.
Row MeasurePacedRawPage(Support::CRig& rig, Sim::Bytes& band, CTwin& twin, std::string name,
                        double bytesPerSecond, int rounds) {
  uint64_t driverBytes = 0;
  const auto [driver, bare] = BestInTurn(
      rounds,
      [&] {
        const Round round = TimeThroughDriver(rig, band, bytesPerSecond);
        driverBytes = round.wireBytes;
        return round.milliseconds;
      },
      [&] {
        const Round round = twin.TimeBareReader(bytesPerSecond);
        if (round.wireBytes != driverBytes) {
          throw std::runtime_error("the twin's response is of another size than the scanner's");
        }
        return round.milliseconds;
      });

  char against[64], pace[64];
  std::snprintf(against, sizeof against, "a bare reader at %.0f MB/s", bytesPerSecond / kMegabyte);
  std::snprintf(pace, sizeof pace, "the pace alone gives %.2f ms",
                1000 * double(driverBytes) / bytesPerSecond);
  Row paced = {std::move(name), against, driver, bare, kPacedRawLimit};
  paced.remark = pace;
  return paced;
}

double MegabytesPerSecond(size_t bytes, double milliseconds) {
  return double(bytes) / kMegabyte / (milliseconds / 1000);
}

// As fast as the machine carries it, at a pace that the channel carries with room to spare, and at a fast
// channel's pace. The unpaced page comes first, as it sets the gated pace.
std::array<Row, 3> MeasureRawPages(Support::CRig& rig) {
  const Sim::Bytes page = Sim::Encode({}, kLargePage);
  Prepare(rig, kLargePage, page);
  Sim::Bytes band = MakeBand(kLargePage);
  CTwin twin(page);

  const auto [driver, bare] = BestInTurn(
      kLargePageRounds, [&] { return TimeThroughDriver(rig, band).milliseconds; },
      [&] { return twin.TimeBareReader().milliseconds; });
  Row unpaced = {"The same on an unpaced channel", "a bare reader", driver, bare, kRawAim};
  unpaced.gated = false;
  const double bareMegabytesPerSecond = MegabytesPerSecond(page.size(), bare);
  char throughput[96];
  std::snprintf(throughput, sizeof throughput, "%.0f MB/s, the bare reader %.0f, which depend on the machine",
                MegabytesPerSecond(page.size(), driver), bareMegabytesPerSecond);
  unpaced.remark = throughput;

  const double gatedPace =
      std::min(kGatedBytesPerSecond, kGatedShareOfUnpaced * bareMegabytesPerSecond * kMegabyte);
  Row gated =
      MeasurePacedRawPage(rig, band, twin, "Read a raw 5100 x 6600 colour page", gatedPace, kPacedRounds);
  char share[64];
  std::snprintf(share, sizeof share, "; %.0f%% of what the bare reader carries unpaced",
                100 * gatedPace / kMegabyte / bareMegabytesPerSecond);
  gated.remark += share;

  char fastName[64];
  std::snprintf(fastName, sizeof fastName, "The same at %.0f MB/s", kFastChannelBytesPerSecond / kMegabyte);
  Row fast = MeasurePacedRawPage(rig, band, twin, fastName, kFastChannelBytesPerSecond, kLargePageRounds);
  fast.gated = false;
  return {gated, fast, unpaced};
}

double TimePipeAlone(const Sim::Bytes& stream, const Sim::Settings& settings) {
  using namespace RkImagePipeline::Testing;
  const PageOptions options;
  size_t bytes = 0;
  const double start = WallMilliseconds();
  Pump(*MakePipe(options), stream, options, [&](auto piece) { bytes += piece.size(); });
  if (bytes != PageBytes(settings)) throw std::runtime_error("the scanner's page did not decode");
  return WallMilliseconds() - start;
}

// The drains of the requests that end a JPEG page are the protocol's, so they belong to the yardstick.
Row MeasureJpegPage(Support::CRig& rig) {
  Sim::Settings settings = kLargePage;
  settings.jpeg = true;
  const Sim::Bytes stream = Sim::Encode({}, settings);
  Prepare(rig, settings, stream);
  Sim::Bytes band = MakeBand(settings);

  const auto timeThroughDriver = [&] {
    const Round round = TimeThroughDriver(rig, band);
    if (!std::ranges::equal(round.requests, kJpegPageEnd, IsStep)) {
      throw std::runtime_error("a JPEG page took other requests than the protocol's");
    }
    return round.milliseconds;
  };
  const double drains = kDrainMs * std::size(kJpegPageEnd);
  const auto [driver, pipe] =
      BestInTurn(kLargePageRounds, timeThroughDriver, [&] { return TimePipeAlone(stream, settings); });
  return {"Read it as JPEG", "the image pipe and the drains", driver, pipe + drains, kJpegLimit};
}

double TimeSmallPage(Support::CRig& rig) {
  rig.device.channel.ClearRequests();
  Sim::Image page;
  const double start = WallMilliseconds();
  Require(rig.host.ScanPage(page));
  const double elapsed = WallMilliseconds() - start;
  if (!std::ranges::equal(rig.device.channel.Requests(), kConversation, IsStep)) {
    throw std::runtime_error("a small page took other requests than the protocol's");
  }
  return elapsed;
}

Row MeasureSmallPage(Support::CRig& rig) {
  const Sim::Settings settings{.xResolution = 75, .yResolution = 75, .width = 600, .height = 600};
  Prepare(rig, settings, Sim::Encode({}, settings));

  const auto [driver, drains] = BestInTurn(
      kSmallPageRounds, [&] { return TimeSmallPage(rig); },
      [] { return kDrainMs * std::size(kConversation); });
  return {"A small page, StartScan to StopScan", "the protocol's drains", driver, drains, kSmallPageLimit};
}

}  // namespace

void MeasurePages(Table& table) {
  Support::CRig rig({}, Support::Clock::Real);
  Require(rig.host.Open());
  for (Row& row : MeasureRawPages(rig)) table.push_back(std::move(row));
  table.push_back(MeasureJpegPage(rig));
  table.push_back(MeasureSmallPage(rig));
}

}  // namespace Bench
