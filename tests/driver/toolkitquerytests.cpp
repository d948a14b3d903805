/*
 * Puts questions to the driver's object through its COM interfaces and checks both the records and
 * the pair of HRESULT and error code that come back. A test first decides what the simulated
 * scanner will answer, by a changed capabilities document or a failed request, and then calls
 * through the host. Tests on Queries have an open, locked session from the fixture, while those on
 * Toolkit have none and check what works without it. Some calls change what later ones do, so
 * their order within a test matters.
 */
#include <numeric>

#include "devicemodel/servicemodelerrors.h"
#include "tests/driver/toolkitfixture.h"
#include "tests/support/toolkitlogcapture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using testing::ElementsAre;

// DescribeAs replaces the scanner's answer and Resolutions reads a list back, so a test can set a
// model against what the host gets to see.
class Queries : public OpenToolkit {
protected:
  // Has the scanner describe itself as this model, without the elements of that name.
  void DescribeAs(const Sim::Model& model, const std::string& missing = "none") {
    Sim::Response document = Sim::Capabilities(model);
    // Overwrites the first letter of each match, so "MaxHeight" becomes "_axHeight" in opening and
    // closing tags alike and the document keeps its length and structure. The search ends because
    // a changed match is not found again; the name must therefore be neither empty nor begin with
    // an underscore.
    for (size_t at; (at = document.body.find(missing)) != std::string::npos;) document.body[at] = '_';
    device.scanner.Answer("GET", Sim::kCapabilitiesPath, document);
  }

  std::vector<int> Resolutions(USHORT scanMethod, Outcome expected) {
    // Left uninitialized, so the driver must set the count even when it refuses the call. The
    // empty list expected for an invalid method depends on that.
    RESCCD_CAPABILITIES list;
    EXPECT_EQ(host.Call(&IResCCD::GetResCCDCapabilities, scanMethod, &list), expected);
    std::vector<int> resolutions;
    for (const auto& entry : std::span(list.wDiscreteRes, list.wDiscreteResCount)) {
      resolutions.push_back(entry.wXRes);
    }
    return resolutions;
  }
};

TEST_F(Queries, CutTheDevicesResolutionsAt30) {
  Sim::Model model{.resolutions = std::vector<uint32_t>(31)};
  // Fills in 100 to 130, which is 31 values; the thirtieth is 129.
  std::iota(model.resolutions.begin(), model.resolutions.end(), 100);
  DescribeAs(model);
  EXPECT_THAT(Resolutions(C_METHOD_FLATBED, kSuccess),
              testing::AllOf(testing::SizeIs(30), testing::Contains(129)));
}

TEST_F(Queries, FallBackOnTheLegacyResolutionsAndSaySo) {
  DescribeAs({.resolutions = {75, 500}}, "SupportedResolutions");
  ASSERT_EQ(host.Configure(Small(Sim::Source::Feeder)), kSuccess);

  // This result comes with a usable list, unlike an ordinary failure: the host gets the legacy
  // values and is told that the scanner did not supply them.
  const Outcome legacy{E_SM_INFORMATIONNOTSUPPLIED};
  EXPECT_THAT(Resolutions(C_METHOD_FLATBED, legacy), ElementsAre(75, 100, 200, 300, 500));
  EXPECT_THAT(Resolutions(C_METHOD_ADF, legacy), ElementsAre(75, 100, 200, 300));
  EXPECT_THAT(Resolutions(C_METHOD_FLQ_NEGATIVE, legacy), ElementsAre(300));
  // 4 is not a known scan method, so the call is refused outright and no legacy list is offered.
  EXPECT_THAT(Resolutions(4, kInvalidParameter), ElementsAre());
}

// Unlike the resolutions, a missing platen height has no substitute, and the call reports failure
// with an error code.
TEST_F(Queries, DoNotPassOffAPlatenOfUnknownSize) {
  DescribeAs({}, "MaxHeight");
  SCANNER_CAPABILITIES platen;
  EXPECT_EQ(host.Call(&IScanner::GetScannerCapabilities, &platen),
            (Outcome{E_SM_INFORMATIONNOTSUPPLIED, CERR_UNKNOWN}));
}

TEST_F(Queries, DescribeTheFeederAlikeInAllThreeRecordsAndStartWithDuplex) {
  ADF_CAPABILITIES first;
  ADF2_CAPABILITIES second;
  ADF3_CAPABILITIES third;
  ASSERT_EQ(host.Call(&IADF3::GetADFCapabilities, &first), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::GetADF2Capabilities, &second), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::GetADF3Capabilities, &third), kSuccess);

  // The three records are separate types that share these field names. A generic lambda reduces
  // each to a plain vector, so that they can be compared with one another.
  const auto common = [](const auto& record) {
    return std::vector<ULONG>{record.byHasADF,
                              record.byModelNumber[0],
                              record.wOpticalResolution,
                              record.wMaximumYResolution,
                              record.wMinimumResolution,
                              record.dwMaximumWidth,
                              record.dwMinimumHeight,
                              record.dwScanOptionsSupported,
                              record.byGreyBitsPerChannel[0],
                              record.dwGammaMaxEntryValue};
  };
  EXPECT_THAT(common(third), ElementsAre(1, 'C', 1200, 1200, 75, 2550, 300, 0xA03, 8, 0xFFFF));
  EXPECT_EQ(common(first), common(third));
  EXPECT_EQ(common(second), common(third));
  EXPECT_EQ(second.dwADFOptionsSupported, third.dwADFOptionsSupported);
  // Lengths are in 1/300 inch: 4200 / 300 gives the 14 inches that ADF2PaperFeed reports below,
  // and the width of 2550 is 8.5 inches.
  EXPECT_EQ(second.dwDuplexMaximumHeight, 4200u);

  ULONG inches = 0;
  EXPECT_EQ(host.Call(&IADF3::ADF2PaperFeed, &inches), kSuccess);
  EXPECT_EQ(inches, 14u);

  // The settings ask for the feeder and the host has never called SetADFOptions, so the driver's
  // own initial choice, duplex, decides how the page is scanned.
  SCANNER_PARAMETERS parameters = ParametersFor(Small(Sim::Source::Feeder));
  device.scanner.LoadFeeder(Sim::Stack(1));
  ASSERT_EQ(host.Call(&IScanner::SetScannerParameters, &parameters), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  EXPECT_EQ(device.scanner.LastSettings()->source, Sim::Source::Duplex);
}

TEST_F(Queries, DoNotTakeOneLostAnswerForAScannerWithoutAFeeder) {
  device.channel.Strike({.targetPrefix = Sim::kCapabilitiesPath}, Sim::Trouble::Status(500));
  ADF3_CAPABILITIES feeder;
  // The outcome of this call is left open. What counts is that the failed request is not
  // remembered as the lack of a feeder, so the next call asks again and finds one.
  host.Call(&IADF3::GetADF3Capabilities, &feeder);
  ASSERT_EQ(host.Call(&IADF3::GetADF3Capabilities, &feeder), kSuccess);
  EXPECT_TRUE(feeder.byHasADF);
}

// The host's choice falls between a failed description and a good one. When the feeder becomes
// known, the initial duplex setting must not replace the options that the host has set meanwhile,
// so the scan runs on one side.
TEST_F(Queries, LeaveTheHostsDuplexChoiceToAFeederThatIsDescribedLate) {
  device.channel.Strike({.targetPrefix = Sim::kCapabilitiesPath}, Sim::Trouble::Status(500));
  ADF3_CAPABILITIES feeder;
  host.Call(&IADF3::GetADF3Capabilities, &feeder);
  ASSERT_FALSE(feeder.byHasADF);
  ASSERT_EQ(host.Call(&IADF3::SetADFOptions, C_ADF_MULTIPAGE_FLOW), kSuccess);
  ASSERT_EQ(host.Call(&IADF3::GetADF3Capabilities, &feeder), kSuccess);
  ASSERT_TRUE(feeder.byHasADF);

  SCANNER_PARAMETERS parameters = ParametersFor(Small(Sim::Source::Feeder));
  device.scanner.LoadFeeder(Sim::Stack(1));
  ASSERT_EQ(host.Call(&IScanner::SetScannerParameters, &parameters), kSuccess);
  ASSERT_EQ(host.Call(&IScanner::StartScan), kSuccess);
  EXPECT_EQ(device.scanner.LastSettings()->source, Sim::Source::Feeder);
}

TEST_F(Queries, AcceptOnlyTheCompressionThatWasOffered) {
  // Refused because the host has not yet asked for the capabilities; the same call succeeds once
  // it has.
  EXPECT_EQ(host.Call(&ICompression::SetCompressionType, C_COMPRESS_JPEG), kInvalidParameter);
  COMPRESSION_CAPABILITIES offered;
  ASSERT_EQ(host.Call(&ICompression::GetCompressionCapabilities, &offered), kSuccess);

  EXPECT_EQ(host.Call(&ICompression::SetCompressionType, C_COMPRESS_JPEG), kSuccess);
  // JPEG was offered, but one call may not combine it with another type.
  EXPECT_EQ(host.Call(&ICompression::SetCompressionType, C_COMPRESS_JPEG | C_COMPRESS_NONE),
            kInvalidParameter);
  EXPECT_EQ(host.Call(&ICompression::SetCompressionLongevity, C_COMPRESS_WIRE_ONLY), kSuccess);
  EXPECT_EQ(host.Call(&ICompression::SetCompressionLongevity, C_COMPRESS_PASS_THRU), kInvalidParameter);
  EXPECT_EQ(host.Call(&ICompression::SetCompressionOption, C_COMPRESS_OPT_JPEG_LEVEL, 0), kSuccess);
  EXPECT_EQ(host.Call(&ICompression::SetCompressionOption, C_COMPRESS_OPT_JPEG_LEVEL, 1), kInvalidParameter);
  EXPECT_EQ(host.Call(&ICompression::SetCompressionOption, C_COMPRESS_OPT_JPEG_CT, 0), kInvalidParameter);
}

TEST_F(Queries, KnowPropertiesByTheirExactTags) {
  const Outcome unknown{E_FAIL, CERR_INVALID_PROPERTY};
  std::wstring duplex = PROPVAL_AIO_FRONTPANEL_DUPLEX;
  // Tags are compared with regard to case, so this spelling is unknown. The strings are held in
  // std::wstring because the methods take a writable pointer.
  std::wstring nearly = L"PROPVAL_AIO_FRONTPANEL_duplex";
  std::wstring shortcut = PROPSTR_AIO_FRONTPANEL_SHORTCUT;
  // Starts at 1 so that the 0 expected below must have been written by the driver.
  ULONG value = 1;
  LPWSTR text = nullptr;

  EXPECT_EQ(host.Call(&IHWProperty::GetHWPropValue, duplex.data(), &value), kSuccess);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(host.Call(&IHWProperty::GetHWPropValue, nearly.data(), &value), unknown);
  // A tag that names a number is unknown to the method that returns strings.
  EXPECT_EQ(host.Call(&IHWProperty::GetHWPropString, duplex.data(), &text), unknown);
  // This computer is not among the scanner's destinations.
  EXPECT_TRUE(host.Call(&IHWProperty::GetHWPropString, shortcut.data(), &text).Failed());
  EXPECT_EQ(text, nullptr);
}

TEST_F(Toolkit, AnswersForTheLampWithoutASession) {
  BYTE state = 0;
  EXPECT_EQ(host.Call(&IScanner::GetLampStatus, &state), kSuccess);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(host.Call(&IADF3::GetHWDuplexToggleState, &state), kSuccess);
  EXPECT_EQ(state, 0);
  for (const auto method :
       {&IScanner::LampOn, &IScanner::LampOff, &IScanner::InitializeScanner, &IScanner::ResetScanner}) {
    EXPECT_EQ(host.Call(method), kSuccess);
    // Called directly on the interface in order to pass a null error pointer, which must yield
    // E_POINTER even though the method otherwise succeeds without a session.
    EXPECT_EQ((host.As<IScanner>().Get()->*method)(0, nullptr), E_POINTER);
  }
  EXPECT_EQ(host.Call(&IScanner::SetGammaTable, 1, &state, nullptr, &state).result, E_POINTER);
  // Feeding paper does need a session, in contrast to the calls above.
  EXPECT_EQ(host.Call(&IADF::ADFPaperFeed), (Outcome{E_FAIL, CERR_INVALID_SESSION}));
}

TEST_F(Toolkit, LogsEachMethodUnderItsOwnNameWithWhatTheHostWasTold) {
  // The private registry has to be in place before the capture is made and the object created. The
  // log goes by the class identifier in its text form, 38 characters and a terminator, which fits
  // the 40 here.
  const CPrivateRegistry machine(HKEY_LOCAL_MACHINE);
  wchar_t name[40];
  StringFromGUID2(CLSID_scanner, name, std::size(name));
  const CToolkitLogCapture log(name);

  ULONG error = 0;
  // No session was opened, so 0x2A is invalid; the opening line must show it all the same. The
  // object is released at the end of this statement.
  NewScanner()->StartScan(0x2A, &error);
  EXPECT_THAT(log.Text(), testing::HasSubstr("+++CCorvaneRestScanner::StartScan: SessionID=0x2a"));
  EXPECT_THAT(log.Text(), testing::HasSubstr("hr=0x80004005, CorvaneError=CERR_INVALID_SESSION (1)"));
}

}  // namespace
}  // namespace Support
