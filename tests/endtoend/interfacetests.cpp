/*
 * Checks what the toolkit's methods answer, rather than the pixels: capabilities, the feeder's
 * state, early job ends, and the rules for sessions and locks. Tests that need a particular
 * scanner, or an unopened host, build a CRig, and the others use the EndToEnd fixture, whose host
 * they call without opening it. Outcomes are mostly compared whole, so a right HRESULT with a
 * wrong error code still fails. Several tests finish with an ordinary scan to show that the
 * refusals before it left the session usable.
 */
#include "tests/endtoend/endtoendtest.h"

namespace Support {
namespace {

TEST(Capabilities, AreTheScannersOwn) {
  CRig rig({.name = "Corvane 9 & a very long name",
            .platen = {2545, 3507},
            .feeder = Sim::Extent{2481, 4199},
            .feederCapacity = 50,
            .resolutions = {100, 300, 600}});
  ASSERT_EQ(rig.host.Open(), kSuccess);

  SCANNER_CAPABILITIES platen;
  ASSERT_EQ(rig.host.Call(&IScanner::GetScannerCapabilities, &platen), kSuccess);
  // The name is cut after 15 characters, which makes 16 bytes with the terminator. The ampersand
  // has to arrive as one plain character.
  EXPECT_STREQ(reinterpret_cast<const char*>(platen.byModelNumber), "Corvane 9 & a v");
  EXPECT_EQ(platen.dwMaximumWidth, 2545u);
  EXPECT_EQ(platen.dwMaximumHeight, 3507u);
  // The lowest and the highest entry of the model's list of 100, 300 and 600.
  EXPECT_EQ(platen.wMinimumResolution, 100);
  EXPECT_EQ(platen.wOpticalResolution, 600);
  EXPECT_EQ(platen.dwScanModesSupported, C_MODE_COLOR | C_MODE_GREYSCALE | C_MODE_BW);
  EXPECT_EQ(platen.wGreyChannelsSupported, C_GREY_NTSC | C_GREY_CCD_EMULATION);

  ADF3_CAPABILITIES feeder;
  ASSERT_EQ(rig.host.Call(&IADF3::GetADF3Capabilities, &feeder), kSuccess);
  EXPECT_EQ(feeder.dwMaximumWidth, 2481u);
  EXPECT_EQ(feeder.dwDuplexMaximumHeight, 4199u);
  EXPECT_EQ(feeder.wMaxFeederCapacity, 50);
  EXPECT_EQ(feeder.dwADFOptionsSupported, C_ADF_DUPLEX | C_ADF_SINGLEPAGE_FLOW | C_ADF_MULTIPAGE_FLOW);

  RESCCD_CAPABILITIES resolutions;
  ASSERT_EQ(rig.host.Call(&IResCCD::GetResCCDCapabilities, C_METHOD_ADF, &resolutions), kSuccess);
  ASSERT_EQ(resolutions.wDiscreteResCount, 3);
  EXPECT_EQ(resolutions.wDiscreteRes[1].wXRes, 300);

  COMPRESSION_CAPABILITIES compression;
  ASSERT_EQ(rig.host.Call(&ICompression::GetCompressionCapabilities, &compression), kSuccess);
  EXPECT_EQ(compression.dwTypesOfCompression, C_COMPRESS_NONE | C_COMPRESS_JPEG);
  // JPEG is on offer, yet not for black and white, so a host can learn beforehand that such pages
  // come raw.
  EXPECT_EQ(compression.dwExcludeBWCompressionTypes, C_COMPRESS_JPEG);
}

TEST(Capabilities, OfAPlainFlatbedOfferNeitherFeederNorJpeg) {
  CRig rig({.feeder = std::nullopt, .jpeg = false, .walkup = Sim::WalkupGeneration::First});
  ASSERT_EQ(rig.host.Open(), kSuccess);

  ADF_CAPABILITIES feeder;
  // The question itself succeeds without a feeder; the absence shows only in byHasADF.
  ASSERT_EQ(rig.host.Call(&IADF::GetADFCapabilities, &feeder), kSuccess);
  EXPECT_EQ(feeder.byHasADF, 0);
  EXPECT_EQ(rig.host.Scan(Draft(Sim::Source::Feeder)).outcome, (Outcome{E_FAIL, CERR_INVALID_PARAMETER}));
  EXPECT_EQ(rig.host.Scan({.jpeg = true}).outcome, (Outcome{E_FAIL, CERR_INVALID_PARAMETER}));
  // The same session has to scan normally after two refused configurations.
  EXPECT_EQ(rig.host.Scan(Draft(Sim::Source::Platen)).outcome, kSuccess);
}

// One row of the table below: the element that the scanner's documents leave out for a source, and
// what follows from that.
struct ExtentCase {
  const char* name;
  Sim::Source source;
  std::string missing;
  // Of a scan from that source. A feeder of unknown size is reported as none.
  Outcome outcome = kSuccess;
};

// Only the source under test loses the element. Feeder and Duplex both count as the feeder here.
Sim::Model Lacking(const ExtentCase& extent) {
  return extent.source == Sim::Source::Platen ? Sim::Model{.platenOmits = {extent.missing}}
                                              : Sim::Model{.feederOmits = {extent.missing}};
}

class MissingExtents : public EndToEnd, public testing::WithParamInterface<ExtentCase> {
protected:
  // The parameter is already set when googletest constructs the fixture, so the scanner can be
  // built without the element from the start.
  MissingExtents() : EndToEnd(Lacking(GetParam())) {}
};

TEST_P(MissingExtents, CostNothingButASourceOfUnknownSize) {
  const auto& [name, source, missing, outcome] = GetParam();
  // A source that cannot be used ends the test here, since its extents would not match the numbers
  // below.
  if (outcome.Failed()) {
    EXPECT_EQ(host.Scan(Draft(source)).outcome, outcome);
    return;
  }
  ExpectGoodScan(Draft(source));

  SCANNER_CAPABILITIES platen;
  ADF2_CAPABILITIES feeder;
  ULONG inches = 0;
  ASSERT_EQ(host.Call(&IScanner::GetScannerCapabilities, &platen), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::GetADF2Capabilities, &feeder), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::ADF2PaperFeed, &inches), kSuccess);
  // One set of numbers serves all the successful rows, because a missing minimum must not change a
  // maximum. Extents are in 1/300 inch, so the feeder's 4200 make the 14 inches of paper feed.
  EXPECT_EQ(std::vector<ULONG>({platen.dwMaximumWidth, platen.dwMaximumHeight, feeder.dwMaximumWidth,
                                feeder.dwMaximumHeight, feeder.dwDuplexMaximumHeight, inches}),
            std::vector<ULONG>({Sim::kLetterWidth, 3508, Sim::kLetterWidth, 4200, 4200, 14}));
}

// The driver's result for what the scanner's documents leave out.
constexpr HRESULT kNotSupplied = HRESULT(0x83E8E8EA);
const Outcome kUnknownPlaten{kNotSupplied, CERR_UNKNOWN};
// The same outcome that a feeder scan gets from a scanner without a feeder.
const Outcome kNoFeeder{E_FAIL, CERR_INVALID_PARAMETER};

// Rows without an outcome expect success: a missing minimum does no harm, while a missing maximum
// makes its source unusable.
const ExtentCase kExtentCases[] = {
    {"PlatenMinWidth", Sim::Source::Platen, "MinWidth"},
    {"PlatenMinHeight", Sim::Source::Platen, "MinHeight"},
    {"PlatenMaxWidth", Sim::Source::Platen, "MaxWidth", kUnknownPlaten},
    {"PlatenMaxHeight", Sim::Source::Platen, "MaxHeight", kUnknownPlaten},
    {"FeederMinWidth", Sim::Source::Duplex, "MinWidth"},
    {"FeederMinHeight", Sim::Source::Duplex, "MinHeight"},
    {"FeederMaxWidth", Sim::Source::Duplex, "MaxWidth", kNoFeeder},
    {"FeederMaxHeight", Sim::Source::Duplex, "MaxHeight", kNoFeeder},
};

INSTANTIATE_TEST_SUITE_P(Capabilities, MissingExtents, testing::ValuesIn(kExtentCases), kCaseName);

TEST_F(EndToEnd, TheFeederTellsItsState) {
  // Starts as TRUE so that the check below proves the driver wrote FALSE.
  BYTE ready = TRUE;
  // Empty is a success with an error code, which CHost::Scan relies on to end a feeder job without
  // a failure.
  EXPECT_EQ(host.Call(&IADF::ADFIsReady, &ready), (Outcome{S_OK, CERR_ADF_EMPTY}));
  EXPECT_FALSE(ready);

  device.scanner.LoadFeeder(Sim::Stack(1));
  EXPECT_EQ(host.Call(&IADF::ADFIsReady, &ready), kSuccess);
  EXPECT_TRUE(ready);

  // A sheet is still loaded, but the open cover has to win over it, and ready has to go back to
  // FALSE.
  device.scanner.Suffer(Sim::Mishap::CoverOpened);
  EXPECT_EQ(host.Call(&IADF::ADFIsReady, &ready), (Outcome{E_FAIL, CERR_ADF_HATCH_OPEN}));
  EXPECT_FALSE(ready);
}

TEST_F(EndToEnd, EndingAFeederJobEarlyLeavesTheOtherSheetsInTheFeeder) {
  device.scanner.LoadFeeder(Sim::Stack(3));
  ASSERT_EQ(host.Configure(Draft(Sim::Source::Feeder)), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::ADFStartJob), kSuccess);
  Sim::Image page;
  ASSERT_EQ(host.ScanPage(page), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::ADFEndJob), kSuccess);
  // Two sheets were still waiting, so ending the job cancels it at the scanner instead of
  // completing it.
  EXPECT_EQ(device.scanner.LastJobState(), Sim::JobState::Canceled);

  // Scans with the settings that Configure stored above. The front sides are numbered 1, 3 and 5,
  // and the first one is gone, so a new job has to begin at 3.
  ExpectPages(host.Scan(), {{3}, {5}}, Draft(Sim::Source::Feeder));
}

TEST_F(EndToEnd, MethodsNeedTheSessionAndItsLock) {
  BYTE state = 0;
  EXPECT_EQ(host.Call(&ILampInstantWarmup::GetLampInstantWarmupState, &state), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::UnlockScanner), kSuccess);
  EXPECT_EQ(host.Call(&ILampInstantWarmup::GetLampInstantWarmupState, &state),
            (Outcome{E_FAIL, CERR_SCANNER_NOT_LOCKED}));
  // The scanner is already unlocked, so the unlock inside Close has nothing to do; what counts
  // here is that the session closes.
  ASSERT_EQ(host.Close(), kSuccess);
  // Neither a session nor a lock exists now, and the missing session is what gets reported.
  EXPECT_EQ(host.Call(&IScanner::StartScan), (Outcome{E_FAIL, CERR_INVALID_SESSION}));

  ASSERT_EQ(host.Open(), kSuccess);
  ExpectGoodScan(Draft(Sim::Source::Platen));
}

TEST(Sessions, OpenByThePortsNameAndWithAnyIoType) {
  CRig rig;
  // A second host on the rig's scanner, addressed by its port's name where the rig's own host uses
  // the index. The rig's host stays unopened, so the two do not compete for the lock.
  CHost host(rig.driver.Module(), rig.device.description.createFileName);
  ASSERT_EQ(host.Open(C_IO_NETWORK), kSuccess);
  const JobResult job = host.Scan(Draft(Sim::Source::Platen));
  EXPECT_EQ(job.outcome, kSuccess);
  EXPECT_EQ(FindWrongPage(job.pages, {Sim::Side{}}, Draft(Sim::Source::Platen)), "");
}

TEST(Sessions, ReportAScannerThatIsOffTheBus) {
  CRig rig;
  rig.device.channel.Unplug();
  EXPECT_EQ(rig.host.Open().error, CERR_SCANNER_NOT_FOUND);
  rig.device.channel.Plug();
  // The failed attempt left the host marked as closed, so the same object can simply try again.
  EXPECT_EQ(rig.host.Open(), kSuccess);
}

}  // namespace
}  // namespace Support
