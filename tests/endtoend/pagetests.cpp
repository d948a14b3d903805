/*
 * Scans pages and compares them with drawings of the sides they should show. A table of cases runs
 * through one parameterised test and varies source, mode, area, resolution, paper length and page
 * numbering. The remaining tests drive the host in ways the table cannot: several jobs in one
 * session, a page started twice, other read sizes and pixel coordinates. Where a test runs the
 * steps itself, Load supplies the expected sides and ExpectPages compares them with the job.
 */
#include "tests/endtoend/endtoendtest.h"

namespace Support {
namespace {

using enum Sim::Mode;
using enum Sim::PageNumbering;
using enum Sim::Source;

// A row states only what differs from two ordinary sheets in the default scanner.
struct PageCase {
  const char* name;
  Sim::Settings settings;
  std::vector<Sim::Sheet> sheets = Sim::Stack(2);
  Sim::Model model = {};
};

class Pages : public EndToEnd, public testing::WithParamInterface<PageCase> {
protected:
  Pages() : EndToEnd(GetParam().model) {}
};

TEST_P(Pages, AreRightInEveryPixel) {
  ExpectGoodScan(GetParam().settings, GetParam().sheets);
  // Raw pixels would also lie within the tolerance for JPEG, so the format that the scanner was
  // asked for is checked separately.
  EXPECT_EQ(device.scanner.LastSettings()->jpeg, GetParam().settings.jpeg);
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Completed);
}

Sim::Settings Area(Sim::Source source, Sim::Mode mode, bool jpeg = false) {
  return {
      .source = source, .mode = mode, .jpeg = jpeg, .left = 215, .top = 410, .width = 1003, .height = 1301};
}

// At 75 dots per inch none of its edges falls between two pixels.
Sim::Settings UnevenArea(Sim::Source source) {
  // A pixel is four units of 1/300 inch here, so the top lies at 1.75 pixels, the width is 250.75
  // and the height 325.75. The page is right only if the driver rounds as the drawing does.
  return {.source = source, .xResolution = 75, .yResolution = 75, .top = 7, .width = 1003, .height = 1303};
}

// Each sheet has the number of its front side and its length in 1/300 inch, here 5, 11 and 7
// inches. A height taken from the first sheet would be wrong for the others.
const std::vector<Sim::Sheet> kMixedSheets = {{1, 1500}, {3, 3300}, {5, 2100}};

// Names become parts of test names, so they have to be unique and made of letters, digits or
// underscores. Areas are in 1/300 inch: PlatenBeyondThePaper starts at 3000 and is 508 high, which
// ends at 3508, the full height of the platen.
const PageCase kPageCases[] = {
    {"PlatenColour", {}},
    {"PlatenGrey", Draft(Platen, Grey)},
    {"PlatenBlackAndWhiteWithItsThreshold", {.mode = BlackAndWhite, .threshold = 90}},
    {"PlatenColourJpeg", {.jpeg = true}},
    {"PlatenGreyJpeg", Draft(Platen, Grey, true)},
    {"PlatenArea", Area(Platen, Colour)},
    {"PlatenAreaJpeg", Area(Platen, Colour, true)},
    {"PlatenSmallestAreaJpeg", {.jpeg = true, .left = 55, .width = 10, .height = 10}},
    {"PlatenUnequalResolutions", {.xResolution = 1200, .yResolution = 100, .left = 240, .width = 600}},
    {"PlatenBeyondThePaper", {.mode = Grey, .top = 3000, .height = 508}},
    {"FeederColour", Draft(Feeder)},
    {"FeederMixedLengths", Draft(Feeder, BlackAndWhite), kMixedSheets},
    {"FeederMixedLengthsJpeg", Draft(Feeder, Colour, true), kMixedSheets},
    {"FeederArea", Area(Feeder, Grey)},
    {"FeederUnevenArea", UnevenArea(Feeder)},
    {"DuplexColour", Draft(Duplex)},
    {"DuplexGreyJpeg", Draft(Duplex, Grey, true)},
    {"DuplexBlackAndWhiteWithPaddingBits", {.source = Duplex, .mode = BlackAndWhite}},
    {"DuplexMixedLengths", Draft(Duplex, Grey), kMixedSheets},
    {"DuplexMixedLengthsJpeg", Draft(Duplex, Colour, true), kMixedSheets},
    {"DuplexArea", Area(Duplex, Colour)},
    {"DuplexAreaJpeg", Area(Duplex, Colour, true)},
    {"DuplexUnevenArea", UnevenArea(Duplex), Sim::Stack(1, 3301)},
    {"DuplexAreaOfTheLongestSheet", Area(Duplex, BlackAndWhite), Sim::Stack(1, 4200)},
    {"FeederNumberedFromZero", Draft(Feeder), Sim::Stack(2), {.pageNumbering = SidesFromZero}},
    {"DuplexNumberedFromZero", Draft(Duplex, Grey), Sim::Stack(3), {.pageNumbering = SidesFromZero}},
    {"DuplexNumberedBySheet", Draft(Duplex, Colour, true), Sim::Stack(3), {.pageNumbering = Sheets}},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, Pages, testing::ValuesIn(kPageCases), kCaseName);

// Neighbouring jobs differ in source and mode, so a setting left over from one of them would spoil
// the next.
TEST_F(EndToEnd, OneSessionScansJobsOfEveryKindInTurn) {
  for (const Sim::Settings& settings : {Draft(Duplex, Colour, true), Draft(Platen, BlackAndWhite),
                                        Draft(Feeder, Grey), Draft(Platen, Colour, true)})
    ExpectGoodScan(settings, Sim::Stack(1));
}

TEST_F(EndToEnd, APageStoppedUnreadKeepsItsSideWhenItIsStartedAgain) {
  const Sim::Settings settings = Draft(Sim::Source::Duplex, Sim::Mode::Grey);
  const std::vector<Sim::Side> sides = Load(Sim::Stack(2), settings.source);
  ASSERT_EQ(host.Configure(settings), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::ADFStartJob), kSuccess);

  JobResult job;
  for (size_t side = 0; side < sides.size(); ++side) {
    // Index 2 is the front of the second sheet. It is started and stopped without a read, and the
    // ScanPage below has to deliver that same side, not the one after it.
    if (side == 2) {
      ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
      ASSERT_EQ(host.Call(&IScanner::StopScan), kSuccess);
    }
    ASSERT_EQ(host.ScanPage(job.pages.emplace_back()), kSuccess) << "side " << side + 1;
  }
  // The pages are what is judged here; job.outcome keeps its initial success.
  host.Call(&IADF3::ADFEndJob);
  ExpectPages(job, sides, settings);
}

TEST_F(EndToEnd, PagesDoNotDependOnTheSizeOfTheReads) {
  // One line per read is the smallest possible request. 825 lines are 11 inches at 75 dots per
  // inch, so a page of that length fits into a single read.
  for (const DWORD lines : {1, 825}) {
    SCOPED_TRACE(lines);
    host.linesPerRead = lines;
    ExpectGoodScan(Draft(Duplex, Grey), Sim::Stack(1));
    ExpectGoodScan(Draft(Duplex, Colour, true), Sim::Stack(1));
  }
}

TEST_F(EndToEnd, JpegBackSideThatEndsExactlyOnAReadGetsNoWhiteLines) {
  // The driver reads a back side 128 lines at a time; these sheets have 384.
  host.linesPerRead = 100;
  // 1536 units of 1/300 inch are 384 lines at 75 dots per inch, exactly three times 128. The
  // host's reads end at 100, 200, 300 and 384, so only the last one meets the end of a driver's
  // read.
  ExpectGoodScan(Draft(Duplex, Grey, true), Sim::Stack(2, 1536));
}

TEST_F(EndToEnd, PixelCoordinatesScanThatManyPixels) {
  for (const Sim::Source source : {Platen, Duplex}) {
    // The same area in 1/300 inch, from which the expected page is drawn: 1200 units at 150 dots
    // per inch are 600 pixels, and 450 units at 600 are 900 lines.
    const Sim::Settings settings{
        .source = source, .xResolution = 150, .yResolution = 600, .width = 1200, .height = 450};
    SCANNER_PARAMETERS parameters = ParametersFor(settings);
    parameters.dwScanOptions |= C_PIXELCOORDINATES;
    parameters.dwWidth = 600;
    parameters.dwLength = 900;
    const std::vector<Sim::Side> sides = Load(Sim::Stack(1, 900), source);
    // The settings are kept for the comparison, while the driver gets the parameters in pixels.
    ASSERT_EQ(host.Configure(settings, parameters), kSuccess);
    ExpectPages(host.Scan(), sides, settings);
  }
}

TEST_F(EndToEnd, SinglePageFlowMakesAJobOfEachSheet) {
  Sim::Settings settings = Draft(Duplex, Grey);
  settings.singleSheet = true;
  ExpectGoodScan(settings, Sim::Stack(2));
  // Two sheets have four sides but may create only two jobs. Requests for pages have longer
  // targets and do not match.
  EXPECT_THAT(device.channel.Requests(),
              testing::Contains(testing::Field(&Sim::Request::target, Sim::kScanJobsPath)).Times(2));
}

TEST_F(EndToEnd, BlackAndWhiteIsSentRawEvenWhenJpegIsChosen) {
  // The expected settings leave JPEG out, so the page has to match without any tolerance.
  ExpectPages(host.Scan(Draft(Platen, BlackAndWhite, true)), {Sim::Side{}}, Draft(Platen, BlackAndWhite));
}

}  // namespace
}  // namespace Support
