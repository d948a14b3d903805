/*
 * Plays a host that scans through IScanner, IADF3 and IEventNotify on a simulated scanner, and
 * checks the outcome and the bytes of each step. The usual order is Configure, ADFStartJob for a
 * feeder, StartScan, reads, StopScan and at last ADFEndJob; the tests break it off, repeat calls
 * or cancel at chosen points. Faults and false answers are set on the simulated device before the
 * call that is to meet them. Afterwards the tests look at the state of the device's last job, at
 * whether the device is still open, and at whether a fresh scan works.
 */
#include "sim/scanner/xmltext.h"
#include "tests/driver/toolkitfixture.h"

namespace Support {
namespace {

using enum Sim::Source;
using Sim::Xml::Element;
using testing::Each;
using testing::ElementsAre;

// One line of the page that Small() describes: 150 grey pixels of one byte each.
constexpr ULONG kLineBytes = 150;
constexpr Outcome kEndOfPage{E_FAIL, CERR_SCANNER_END_OF_PAGE};

class ScanPath : public OpenToolkit {
protected:
  // Leaves a page started and unread. A failed ASSERT returns from this helper only, so the test
  // that called it goes on.
  void Start(const Sim::Settings& settings) {
    device.scanner.LoadFeeder(Sim::Stack(2));
    ASSERT_EQ(host.Configure(settings), kSuccess);
    if (settings.source != Platen) {
      ASSERT_EQ(host.Call(&IADF3::ADFStartJob), kSuccess);
    }
    ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  }

  // The outcome and the number of bytes that came.
  std::pair<Outcome, ULONG> Read(ULONG bytes) {
    // The extra byte is a zero guard behind the host's buffer. White is 0xFF, so even filling up
    // with white one byte too far would show.
    buffer.assign(bytes + 1, 0);
    // Starts at 1 so that a call which leaves the count untouched cannot pass for one that reports
    // 0 bytes.
    ULONG count = 1;
    const Outcome outcome = host.Call(&IScanner::ReadScanEx, buffer.data(), bytes, &count);
    EXPECT_EQ(buffer.back(), 0) << "written beyond the buffer";
    buffer.pop_back();
    return {outcome, count};
  }

  // Has the first page of a job announced with this number and line length.
  void Announce(uint32_t jobNumber, uint32_t page, uint32_t bytesPerLine) {
    // The number must be that of the job which the device makes next, as the false answer is bound
    // to that job's path.
    const std::string path = Sim::kJobListPath + ("/" + std::to_string(jobNumber));
    const std::string info = Element("scan:ImageWidth", 150) + Element("scan:ImageHeight", 150) +
                             Element("scan:BytesPerLine", bytesPerLine);
    const std::string preScan = Element("scan:PageNumber", page) +
                                Element("scan:PageState", "PreparingScan") +
                                Element("scan:BufferInfo", info) + Element("scan:BinaryURL", "/Unread");
    const std::string job = Element("jobs:JobUrl", path) + Element("jobs:JobCategory", "Scan") +
                            Element("jobs:JobState", "Processing") + Element("jobs:JobStateUpdate", "1-1") +
                            Element("scan:ScanJob", Element("scan:PreScanPage", preScan));
    device.scanner.Answer("GET", path, Sim::Xml::Document("jobs:Job", job), 1);
  }

  Outcome Cancel() { return host.Call(&IEventNotify::SendAppEvent, C_EVENT_SW_CANCEL); }

  Sim::Bytes buffer;
};

TEST_F(ScanPath, RefusesParametersThatItCannotScanWith) {
  SCANNER_PARAMETERS parameters = ParametersFor(Small());
  EXPECT_EQ(host.Call(&IScanner::SetScannerParameters, &parameters), kInvalidParameter)
      << "no capabilities yet";

  // Each entry spoils one aspect of parameters that are otherwise good. They capture nothing, so
  // they convert to plain function pointers.
  void (*const spoilers[])(SCANNER_PARAMETERS&) = {
      [](SCANNER_PARAMETERS& p) { p.dwScanMode = C_MODE_COLOR_S3L; },
      [](SCANNER_PARAMETERS& p) { p.byBitsPerChannel = 4; },
      [](SCANNER_PARAMETERS& p) { p.byBitsPerChannel = 16; },
      [](SCANNER_PARAMETERS& p) { p.wScanMethod = C_METHOD_FLQ_POSITIVE; },
      [](SCANNER_PARAMETERS& p) {
        p.dwScanMode = C_MODE_COLOR;
        p.wXResolution = 300;
        // At 300 dpi this is 0x60000000 pixels, which still fits 32 bits, but three bytes for each
        // make 0x120000000, which would wrap to 0x20000000.
        p.dwWidth = 0x60000000;
      },
  };
  for (const auto spoil : spoilers) {
    // The assignment runs before the call, so every spoiler starts from fresh parameters and no
    // two faults add up.
    spoil(parameters = ParametersFor(Small()));
    EXPECT_EQ(host.Configure(Small(), parameters), kInvalidParameter);
  }
  EXPECT_EQ(host.Call(&IScanner::SetScannerParameters, nullptr).result, E_POINTER);
}

TEST_F(ScanPath, TellsTheDeviceTheHostsTonesAndContent) {
  SCANNER_PARAMETERS parameters = ParametersFor(Small());
  // Scans once and returns brightness, contrast and content type as they were posted to the
  // device. The requests are cleared first, or the second use would find the POST of the first.
  const auto posted = [&] {
    device.channel.ClearRequests();
    EXPECT_EQ(host.Configure(Small(), parameters), kSuccess);
    EXPECT_EQ(host.Scan().outcome, kSuccess);
    const std::vector<Sim::Request> requests = device.channel.Requests();
    const auto post = std::ranges::find(requests, "POST", &Sim::Request::method);
    const Sim::Xml::Node root =
        Sim::Xml::Parse(post == requests.end() ? "" : post->body, "scan:ScanSettings").value();
    const Sim::Xml::Node& tones = *root.Find("ToneMap");
    return std::vector{std::string(tones.TextOf("Brightness")), std::string(tones.TextOf("Contrast")),
                       std::string(root.TextOf("ContentType"))};
  };

  parameters.tonemap.byBrightness = 64;
  parameters.tonemap.byContrast = 255;
  // Without C_TONEMAP_PARAMETERS the tone values of the host are ignored and the neutral 1000 is
  // sent for both.
  EXPECT_THAT(posted(), ElementsAre("1000", "1000", "Photo"));
  parameters.dwScanOptions = C_TONEMAP_PARAMETERS;
  parameters.byContentType = C_CONTENT_DOCUMENT;
  // The host's 128 corresponds to 1000: 64 * 1000 / 128 is 500, and 255 * 1000 / 128 is 1992 after
  // cutting.
  EXPECT_THAT(posted(), ElementsAre("500", "1992", "Document"));
}

TEST_F(ScanPath, ReadsOnlyWholeLinesOfAPageThatHasBeenStarted) {
  // Before Configure there is no line length to measure the request against, which makes it a
  // wrong parameter. After it, the same read fails because no page has been started.
  EXPECT_EQ(Read(kLineBytes), std::pair(kInvalidParameter, 0ul));
  ASSERT_EQ(host.Configure(Small()), kSuccess);
  EXPECT_EQ(Read(kLineBytes), std::pair(Outcome{E_FAIL, CERR_UNKNOWN}, 0ul));
  EXPECT_FALSE(IsDeviceOpen());

  Start(Small());
  // Two and a half lines are refused without harm to the page, as the reads after it show.
  EXPECT_EQ(Read(kLineBytes * 5 / 2), std::pair(kInvalidParameter, 0ul));
  EXPECT_EQ(Read(0), std::pair(kSuccess, 0ul));
  // A platen page that is read past its end gives S_FALSE and counts only the 150 real lines, but
  // the 151st line of the buffer is still made white.
  EXPECT_EQ(Read(151 * kLineBytes), std::pair(Outcome{S_FALSE}, 150 * kLineBytes));
  EXPECT_THAT(std::span(buffer).last(kLineBytes), Each(0xFF));
}

TEST_F(ScanPath, EndsAFeederPageWithTheReadThatPassesItsLastLine) {
  Start(Small(Feeder));
  EXPECT_EQ(Read(0), std::pair(kSuccess, 0ul));
  EXPECT_EQ(Read(150 * kLineBytes), std::pair(kSuccess, 150 * kLineBytes));
  // Taking exactly 150 lines does not reveal the end; it takes one more read, which brings no
  // bytes.
  EXPECT_EQ(Read(kLineBytes), std::pair(kEndOfPage, 0ul));
  ASSERT_EQ(host.Call(&IScanner::StopScan), kSuccess);

  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  // Asking for more than is left brings the last lines and the end of the page in one call, so the
  // count matters even when the outcome is a failure.
  EXPECT_EQ(Read(200 * kLineBytes), std::pair(kEndOfPage, 150 * kLineBytes));
}

TEST_F(ScanPath, KeepsTheStackGoingForAHostThatReadsJustTheHeightItWasTold) {
  // 202.7 lines, and far more of the sheet after them than the driver reads ahead.
  const Sim::Settings settings{.source = Duplex, .xResolution = 600, .yResolution = 200, .height = 304};
  // The host stops at the whole lines and never sees the end of the page. The unread rest of the
  // front must not keep the back side of this one sheet from coming.
  device.scanner.LoadFeeder(Sim::Stack(1));
  const JobResult job = host.Scan(settings);
  EXPECT_EQ(job.outcome, kSuccess);
  EXPECT_EQ(job.pages.size(), 2u);
}

TEST_F(ScanPath, FillsUpWithWhiteWhereTheDevicesLinesAreShorter) {
  // 603 pixels at 600 dpi are 301.5 of the device's units.
  const Sim::Settings scanned{.mode = Sim::Mode::Grey, .xResolution = 600, .width = 301, .height = 20};
  SCANNER_PARAMETERS parameters = ParametersFor(scanned);
  parameters.dwScanOptions = C_PIXELCOORDINATES;
  // The device can be asked for 301 units, which are 602 pixels, so the last of the 603 bytes in
  // each of the host's lines has to be made up.
  parameters.dwWidth = 603;
  ASSERT_EQ(host.Configure(scanned, parameters), kSuccess);
  const JobResult job = host.Scan();
  ASSERT_EQ(job.outcome, kSuccess);

  Sim::Bytes expected = Sim::Draw({}, scanned).pixels;
  // Works from the last line to the first, as each insertion moves what lies behind it: offset
  // 12040 comes first, then 11438, and so on to 602.
  for (size_t line = 20; line > 0; --line) expected.insert(expected.begin() + line * 602, 0xFF);
  EXPECT_EQ(job.pages.at(0).pixels, expected);
}

TEST_F(ScanPath, GivesWhiteAfterAJpegPageThatEndedExactlyOnARead) {
  Start(Small(Platen, true));
  EXPECT_EQ(Read(150 * kLineBytes), std::pair(kSuccess, 150 * kLineBytes));
  // The data ended with the read before, so this one gets a full white line and success, where the
  // raw feeder page above answers with the end of the page.
  EXPECT_EQ(Read(kLineBytes), std::pair(kSuccess, kLineBytes));
  EXPECT_THAT(buffer, Each(0xFF));
  EXPECT_EQ(host.Call(&IScanner::StopScan), kSuccess);
}

TEST_F(ScanPath, KeepsFailingAJpegPageThatHasFailed) {
  // The jam comes in the midst of page 1, yet the read reports 0 bytes rather than the lines
  // before it.
  device.scanner.SufferAtLine(1, 64, Sim::Mishap::Jam);
  Start(Small(Feeder, true));
  EXPECT_EQ(Read(150 * kLineBytes), std::pair(Outcome{E_FAIL, CERR_ADF_JAMMED}, 0ul));
  // The failure must be remembered: a second read may neither go on with the page nor fill up with
  // white.
  EXPECT_EQ(Read(150 * kLineBytes), std::pair(Outcome{E_FAIL, CERR_ADF_JAMMED}, 0ul));
}

TEST_F(ScanPath, FailsWhatIsNoJpegAtAll) {
  device.scanner.SendFromMemory(Sim::Bytes(20000, 'x'));
  EXPECT_EQ(host.Scan(Small(Platen, true)).outcome, (Outcome{E_FAIL, CERR_UNKNOWN}));
}

TEST_F(ScanPath, FailsAJpegWhoseRowsAreNotTheLinesAnnounced) {
  // Describes the JPEG that the device really sends, while the host is told of the page of
  // Small().
  const auto sent = [](Sim::Mode mode, uint32_t width) {
    Sim::Settings settings = Small(Platen, true);
    settings.mode = mode;
    settings.width = width;
    return settings;
  };
  // In the last, 50 colour pixels take as many bytes as the 150 grey ones that were announced.
  for (const Sim::Settings& settings : {sent(Sim::Mode::Grey, 596), sent(Sim::Mode::Grey, 608),
                                        sent(Sim::Mode::Colour, 600), sent(Sim::Mode::Colour, 200)}) {
    // At 75 dpi the widths give 149 and 152 grey pixels, then 150 and 50 colour pixels, against
    // 150 grey ones announced. Comparing bytes per row alone would let the last one pass.
    device.scanner.SendFromMemory(Sim::Encode({}, settings));
    EXPECT_EQ(host.Scan(Small(Platen, true)).outcome, (Outcome{E_FAIL, CERR_UNKNOWN})) << settings.width;
  }
}

TEST_F(ScanPath, FailsARawPageThatEndsInsideALine) {
  // The sheet has 100 lines by the scanner's count.
  device.scanner.LoadFeeder(Sim::Stack(1, 400));
  // Seven bytes are left over after the 100th line, which shows that the page was cut off and did
  // not just end.
  device.scanner.SendFromMemory(Sim::Bytes(100 * kLineBytes + 7));
  ASSERT_EQ(host.Configure(Small(Feeder)), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  EXPECT_EQ(Read(150 * kLineBytes).first, (Outcome{E_FAIL, CERR_UNKNOWN}));
  // The failure is told again here, so a host that looks only at StopScan learns of it too.
  EXPECT_EQ(host.Call(&IScanner::StopScan), (Outcome{E_FAIL, CERR_UNKNOWN}));
}

TEST_F(ScanPath, DoesNotBlameAFinishedJpegPageForAJamOfTheNext) {
  Start(Small(Feeder, true));
  Sim::Image page;
  // One read takes the whole page, so the page is complete before the jam is set.
  host.linesPerRead = 150;
  ASSERT_EQ(host.ReadPage(page), kSuccess);
  device.scanner.Suffer(Sim::Mishap::Jam);

  EXPECT_EQ(host.Call(&IScanner::StopScan), kSuccess);
  EXPECT_EQ(host.Call(&IScanner::StartScan).error, CERR_ADF_JAMMED);
}

TEST_F(ScanPath, FailsOnALineLengthThatItCannotUse) {
  // Page, announced line length and expected outcome. A bad front is a wrong parameter, while a
  // bad back side is a failure of the scan; 150 lines of 0x7FFFFFFF bytes are more than can be
  // allocated.
  const std::tuple<uint32_t, uint32_t, Outcome> cases[] = {
      {1, 0, kInvalidParameter},
      {1, kLineBytes + 1, kInvalidParameter},
      {2, 0, {E_FAIL, CERR_UNKNOWN}},
      {2, 0x7FFFFFFF, {E_FAIL, CERR_OUT_OF_MEMORY}},
  };
  uint32_t job = 0;
  for (const auto& [page, bytesPerLine, outcome] : cases) {
    device.scanner.LoadFeeder(Sim::Stack(1));
    ASSERT_EQ(host.Configure(Small(Duplex)), kSuccess);
    ASSERT_EQ(host.Call(&IADF3::ADFStartJob), kSuccess);
    Sim::Image front;
    // The back side is reached only after its front, which must be scanned with the true
    // announcement before the false one replaces it.
    if (page == 2) {
      ASSERT_EQ(host.ScanPage(front), kSuccess);
    }
    // Each round makes one job on the device, so the counter keeps step with the device's job
    // numbers.
    Announce(++job, page, bytesPerLine);
    EXPECT_EQ(host.ScanPage(front), outcome) << job;
    ASSERT_EQ(host.Call(&IADF3::ADFEndJob), kSuccess);
    EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);
    EXPECT_FALSE(IsDeviceOpen());
  }
}

TEST_F(ScanPath, FailsABackSideThatFallsSilent) {
  // The path picks out page 2, the back side, so the front still arrives and is the one page that
  // the job delivers.
  device.channel.Strike({.targetPrefix = "/Scan/Jobs/1/Pages/2"}, Sim::Trouble::CutShort(5000));
  device.scanner.LoadFeeder(Sim::Stack(1));
  const JobResult job = host.Scan(Small(Duplex));
  EXPECT_EQ(job.outcome, (Outcome{E_FAIL, CERR_UNKNOWN}));
  EXPECT_EQ(job.pages.size(), 1u);
}

TEST_F(ScanPath, KeepsAFeederJobThroughCallsThatComeTwice) {
  Start(Small(Feeder));
  EXPECT_EQ(host.Call(&IADF3::ADFStartJob), kSuccess);
  Sim::Image page;
  EXPECT_EQ(host.ReadPage(page), kSuccess);
  EXPECT_EQ(host.Call(&IScanner::StopScan), kSuccess);
  EXPECT_EQ(host.Call(&IScanner::StopScan), kSuccess);

  EXPECT_EQ(host.ScanPage(page), kSuccess);
  // An exact match shows that the repeated start and stop neither skipped a sheet nor gave the
  // first one again.
  EXPECT_EQ(Sim::Difference(page, Sim::Draw({3}, Small(Feeder))), 0);
  EXPECT_EQ(host.Call(&IADF3::ADFEndJob), kSuccess);
  EXPECT_FALSE(IsDeviceOpen());
  EXPECT_EQ(host.Call(&IADF3::ADFEndJob), kSuccess);
}

TEST_F(ScanPath, GivesUpAPageThatWasStartedAndNeverRead) {
  Start(Small());
  // Stopping a page of which nothing was read counts as cancelling it, for the host as well as on
  // the device.
  EXPECT_EQ(host.Call(&IScanner::StopScan), kCancelled);
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);

  // Nor does a page that was not even stopped stand in the way, of a platen page or of a stack.
  Start(Small(Platen, true));
  ExpectGoodScan();
  ExpectGoodScan(Small(Feeder));
  EXPECT_FALSE(IsDeviceOpen());
}

using Cancelling = ScanPath;

TEST_F(Cancelling, WithNothingRunningEndsNoLaterScan) {
  for (const Sim::Source source : {Platen, Duplex}) {
    // With no scan to end, the cancel succeeds and must be forgotten, or it would hit the next
    // scan.
    EXPECT_EQ(Cancel(), kSuccess);
    ExpectGoodScan(Small(source, true));
  }
}

TEST_F(Cancelling, APageThatIsNeverStoppedEndsNoLaterScan) {
  Start(Small(Platen, true));
  // Another application event goes through the same call and must not stop the page, as the next
  // read shows.
  EXPECT_EQ(host.Call(&IEventNotify::SendAppEvent, C_EVENT_SCAN), kSuccess);
  EXPECT_EQ(Read(kLineBytes).first, kSuccess);
  EXPECT_EQ(Cancel(), kSuccess);
  // The cancel shows at the next read. StopScan is left out on purpose, so the new scan has to
  // clear away both the page and the cancel.
  EXPECT_EQ(Read(kLineBytes), std::pair(kCancelled, 0ul));
  ExpectGoodScan(Small(Platen, true));
}

TEST_F(Cancelling, BetweenTwoPagesEndsTheFeederJob) {
  Start(Small(Feeder));
  Sim::Image page;
  ASSERT_EQ(host.ReadPage(page), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StopScan), kSuccess);
  EXPECT_EQ(Cancel(), kSuccess);

  // Tried twice because the first refusal must not use up the cancel; it lasts until ADFEndJob.
  for (int tries = 0; tries < 2; ++tries) {
    EXPECT_EQ(host.Call(&IScanner::StartScan).error, CERR_CANCEL_PRESSED);
  }
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);
  EXPECT_EQ(host.Call(&IADF3::ADFEndJob), kSuccess);
  ExpectGoodScan(Small(Feeder, true));
}

TEST_F(Cancelling, WhileTheJobIsBeingMadeKeepsItFromStarting) {
  ASSERT_EQ(host.Configure(Small()), kSuccess);
  // Runs the cancel from within a request that StartScan itself has sent, so it arrives after the
  // call has begun and before a job exists.
  device.channel.Strike({}, Sim::Trouble::Call([&] { EXPECT_EQ(Cancel(), kSuccess); }));
  EXPECT_EQ(host.Call(&IScanner::StartScan).error, CERR_CANCEL_PRESSED);
  EXPECT_EQ(device.scanner.LastJobState(), std::nullopt);
  EXPECT_FALSE(IsDeviceOpen());
}

TEST_F(Cancelling, AtThePanelEndsTheFeederJobUntilTheHostHasEndedIt) {
  for (const bool jpeg : {false, true}) {
    device.scanner.SufferAtLine(1, 64, Sim::Mishap::CancelAtPanel);
    Start(Small(Feeder, jpeg));
    EXPECT_EQ(Read(150 * kLineBytes).first, kCancelled);
    // Its outcome does not matter here; the call only closes the page so that the next start can
    // be tried.
    host.Call(&IScanner::StopScan);

    device.channel.ClearRequests();
    EXPECT_EQ(host.Call(&IScanner::StartScan).error, CERR_CANCEL_PRESSED);
    // The refusal comes from what the driver remembers, without asking the device again.
    EXPECT_THAT(device.channel.Requests(), testing::IsEmpty());
    EXPECT_EQ(host.Call(&IADF3::ADFEndJob), kSuccess);
  }
  ExpectGoodScan(Small(Feeder));
}

}  // namespace
}  // namespace Support
