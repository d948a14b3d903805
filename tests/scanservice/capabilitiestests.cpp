/*
 * Checks what the scan capabilities object reports when a simulated scanner describes itself in
 * various ways, from a full document to missing, unknown and malformed elements. A test either
 * uses the fixture's default scanner or replaces its capabilities document, which also makes a new
 * connection and a new capabilities object. Queries then go through helpers that preset the
 * output, so that the expected pairs cover both the result code and what became of the caller's
 * variable. Limits such as the height belong to an input source, so one must be selected before
 * they are asked for.
 */
#include "devicemodel/servicemodelerrors.h"
#include "scanservice/iscancapabilities.h"
#include "sim/scanner/xmltext.h"
#include "tests/scanservice/scanfixture.h"

namespace {

using namespace RkDeviceModel;
using testing::ElementsAre;

constexpr HRESULT kNotSupplied = E_SM_INFORMATIONNOTSUPPLIED;
// Preset in the output before a number query. Finding it again afterwards shows that the failed
// query wrote nothing.
constexpr uint32_t kUntouched = 0xDEAD;

using NumberQuery = HRESULT (IScanCapabilities::*)(uint32_t*);
using FlagQuery = HRESULT (IScanCapabilities::*)(bool*);

class Capabilities : public Support::ScanServiceTest {
protected:
  // The first test expects exactly these two resolutions back, so a change here must be made there
  // too.
  Capabilities() : ScanServiceTest({.resolutions = {75, 300}}) {}

  void SetUp() override { Reconnect(); }

  // A new service has not got the document on disk.
  void Reconnect() {
    // Let go first, so that a failed connection leaves this empty and not on the former
    // description.
    m_caps.reset();
    ASSERT_EQ(Connect(), S_OK);
    ASSERT_EQ(m_service->GetCapabilities(m_caps.put()), S_OK);
  }

  // Has the scanner describe itself with these elements, whose namespace does not matter.
  void Describe(const std::string& elements) {
    m_scanner.Recover();
    m_scanner.Answer("GET", Sim::kCapabilitiesPath, Sim::Xml::Document("scan:ScanCaps", elements));
    // The document is fetched once and then kept, so a changed answer shows only through a new
    // object.
    Reconnect();
  }

  // The elements come after an optical X resolution of 1, which is the 1 that tests expect from
  // GetMaxXRes.
  void DescribePlaten(const std::string& elements) {
    Describe("<Platen><InputSourceCaps><MaxOpticalXResolution>1</MaxOpticalXResolution>" + elements +
             "</InputSourceCaps></Platen>");
    ASSERT_EQ(m_caps->SetInputSource(InputSource::Platen), S_OK);
  }

  std::pair<HRESULT, uint32_t> Ask(NumberQuery query) {
    uint32_t value = kUntouched;
    const HRESULT hr = ((*m_caps).*query)(&value);
    return {hr, value};
  }

  std::pair<HRESULT, bool> Ask(FlagQuery query) {
    // Starts as true, so the false that comes with some failures must have been written by the
    // query.
    bool flag = true;
    const HRESULT hr = ((*m_caps).*query)(&flag);
    return {hr, flag};
  }

  RefPtr<IScanCapabilities> m_caps;
};

TEST_F(Capabilities, DescribeTheSelectedSourceFromOneFetch) {
  std::wstring name;
  EXPECT_EQ(m_caps->GetModelName(name), S_OK);
  EXPECT_EQ(name, L"Corvane 4200");
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxAdfPages), std::pair(S_OK, 35u));
  // No source is selected yet, so there is no height to give, though the feeder's page count is
  // already known.
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxHeight), std::pair(kNotSupplied, kUntouched));

  std::vector<InputSourceOption> options;
  ASSERT_EQ(m_caps->SetInputSource(InputSource::Platen), S_OK);
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxHeight), std::pair(S_OK, 3508u));
  EXPECT_EQ(m_caps->GetInputSourceOptions(options), S_OK);

  ASSERT_EQ(m_caps->SetInputSource(InputSource::Adf), S_OK);
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxHeight), std::pair(S_OK, 4200u));
  EXPECT_EQ(m_caps->GetInputSourceOptions(options), S_OK);
  EXPECT_THAT(options, ElementsAre(testing::_, InputSourceOption::HeightKnownAtEnd));

  // The default entry put in beforehand must still come first: GetResolutions adds to the list and
  // does not clear it.
  std::vector<ResolutionEntry> resolutions(1);
  const std::vector types{ColorType::K1, ColorType::Gray8, ColorType::Color8};
  EXPECT_EQ(m_caps->GetResolutions(resolutions), S_OK);
  EXPECT_THAT(resolutions, ElementsAre(ResolutionEntry{}, ResolutionEntry{75, 75, 1, types},
                                       ResolutionEntry{300, 300, 1, types}));
  // One request has served the model name, both sources and the resolutions.
  EXPECT_EQ(Count("GET", Sim::kCapabilitiesPath), 1u);
}

TEST_F(Capabilities, EachLimitComesFromItsOwnElement) {
  // The numbers all differ, so a getter that reads a neighbour's element is caught. Only
  // MinResolution serves two getters, for X and Y, and GetDerivative gives 0 with no element of
  // its own.
  DescribePlaten(
      "<MaxOpticalYResolution>2</MaxOpticalYResolution><MinResolution>3</MinResolution><MaxWidth>4</MaxWidth>"
      "<MinWidth>5</MinWidth><MaxHeight>6</MaxHeight><MinHeight>7</MinHeight>");
  const std::pair<NumberQuery, uint32_t> limits[] = {
      {&IScanCapabilities::GetMaxXRes, 1},   {&IScanCapabilities::GetMaxYRes, 2},
      {&IScanCapabilities::GetMinXRes, 3},   {&IScanCapabilities::GetMinYRes, 3},
      {&IScanCapabilities::GetMaxWidth, 4},  {&IScanCapabilities::GetMinWidth, 5},
      {&IScanCapabilities::GetMaxHeight, 6}, {&IScanCapabilities::GetMinHeight, 7},
      {&IScanCapabilities::GetDerivative, 0}};
  for (const auto& [query, value] : limits) EXPECT_EQ(Ask(query), std::pair(S_OK, value));
}

TEST_F(Capabilities, WhatTheDocumentLacksIsNotSupplied) {
  // Elements that are present but empty count as not supplied, just like absent ones.
  DescribePlaten("<SupportedResolutions><Resolution/></SupportedResolutions><InputSourceOptions/>");
  std::wstring name;
  std::vector<ResolutionEntry> resolutions;
  std::vector<InputSourceOption> options;
  bool flag = true;
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxWidth), std::pair(kNotSupplied, kUntouched));
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxAdfPages), std::pair(kNotSupplied, kUntouched));
  EXPECT_EQ(m_caps->GetModelName(name), kNotSupplied);
  EXPECT_EQ(m_caps->GetResolutions(resolutions), kNotSupplied);
  EXPECT_EQ(m_caps->GetInputSourceOptions(options), kNotSupplied);
  EXPECT_EQ(m_caps->IsColorTypeSupported(ColorType::K1, &flag), kNotSupplied);
  // Unlike the feeder queries below, this one leaves the caller's flag alone when it fails.
  EXPECT_TRUE(flag);

  // A failed selection also drops the earlier one: the platen has an X resolution of 1, yet it can
  // no longer be asked for. The platen is selected anew in each round so that there is a choice to
  // lose.
  for (const InputSource missing : {InputSource::Adf, InputSource(3)}) {
    ASSERT_EQ(m_caps->SetInputSource(InputSource::Platen), S_OK);
    EXPECT_EQ(m_caps->SetInputSource(missing), kNotSupplied);
    EXPECT_EQ(Ask(&IScanCapabilities::GetMaxXRes).first, kNotSupplied);
  }
}

TEST_F(Capabilities, ColourEntriesKeepUnknownTextsAsNone) {
  Describe(R"(<ColorEntries>
      <ColorEntry><ColorType>Color8</ColorType><Formats><Format>Raw</Format></Formats></ColorEntry>
      <ColorEntry><ColorType>Color8</ColorType><Formats><Format>Webp</Format><Format>Jpeg</Format></Formats>
        <ImageTransforms><ImageTransform>Intent</ImageTransform></ImageTransforms>
        <GrayRenderings><GrayRendering>Blue</GrayRendering></GrayRenderings></ColorEntry>
      <ColorEntry><ColorType>K1</ColorType></ColorEntry>
      <ColorEntry><ColorType>Sepia</ColorType></ColorEntry></ColorEntries>)");

  // The two entries put in beforehand must be gone afterwards, as this query replaces the list,
  // where GetResolutions adds to it.
  std::vector<ColorEntry> entries(2);
  EXPECT_EQ(m_caps->GetColorEntries(entries), S_OK);
  // Unknown texts keep their place: Webp becomes None ahead of Jpeg, and Sepia gives a default
  // entry. The two Color8 entries are not merged.
  EXPECT_THAT(entries, ElementsAre(ColorEntry{ColorType::Color8, {ScanFormat::Raw}, {}, {}},
                                   ColorEntry{ColorType::Color8,
                                              {ScanFormat::None, ScanFormat::Jpeg},
                                              {ImageTransform::Intent},
                                              {GrayRendering::Blue}},
                                   ColorEntry{ColorType::K1, {}, {}, {}}, ColorEntry{}));

  // Color8 offers Jpeg only in its second entry, so the search must not stop at the first one of
  // that type.
  for (const auto& [type, supported, jpeg] : {std::tuple(ColorType::Color8, true, true),
                                              {ColorType::K1, true, false},
                                              {ColorType::Gray8, false, false}}) {
    // Preset to the opposite of the expected answer, so a query that writes nothing fails the
    // test.
    bool flag = !supported;
    EXPECT_EQ(m_caps->IsColorTypeSupported(type, &flag), S_OK);
    EXPECT_EQ(flag, supported);
    flag = !jpeg;
    EXPECT_EQ(m_caps->IsJPEGSupported(type, &flag), S_OK);
    EXPECT_EQ(flag, jpeg);
  }
}

TEST_F(Capabilities, FeederOptionsAreYesNoOrAFailure) {
  constexpr std::pair kYes(S_OK, true), kNo(S_OK, false), kFails(E_FAIL, false);
  // Keeps the options in the order given, which matters to the results below.
  const auto feeder = [](std::initializer_list<const char*> options, const std::string& more = {}) {
    std::string list;
    for (const char* option : options) list += Sim::Xml::Element("AdfOption", option);
    return "<Adf><AdfOptions>" + list + "</AdfOptions>" + more + "</Adf>";
  };
  // Staple is an unknown option. Ahead of SelectSinglePage it leaves duplex a plain no, but as the
  // last option it makes duplex a failure. SelectSinglePage is found in either place. A malformed
  // duplexer width fails the duplex query alone, and an empty option list fails both, as does
  // having no feeder.
  const struct {
    std::string elements;
    std::pair<HRESULT, bool> duplex, singlePage;
  } rows[] = {
      {feeder({"Duplex", "SelectSinglePage"}), kYes, kYes},
      {feeder({"Staple", "SelectSinglePage"}), kNo, kYes},
      {feeder({"SelectSinglePage", "Staple"}), kFails, kYes},
      {feeder({"Duplex"}, "<AdfDuplexer><AdfDuplexMaxWidth>3x</AdfDuplexMaxWidth></AdfDuplexer>"), kFails,
       kNo},
      {feeder({}), kFails, kFails},
      {"<Platen/>", kFails, kFails},
  };
  for (const auto& row : rows) {
    Describe(row.elements);
    EXPECT_EQ(Ask(&IScanCapabilities::IsDuplexSupported), row.duplex) << row.elements;
    EXPECT_EQ(Ask(&IScanCapabilities::IsSinglePageSupported), row.singlePage) << row.elements;
  }
}

// Cut short, these would pass for real values: 3x as 3, and 4294967596, which is 2^32 + 300, as
// 300 in 32 bits. A resolution of -1 must not wrap round to a huge number either.
TEST_F(Capabilities, AMalformedNumberIsAFailureAndIsNotCut) {
  DescribePlaten(
      "<MaxWidth>3x</MaxWidth><MaxHeight>4294967596</MaxHeight>"
      "<SupportedResolutions><Resolution><XResolution>-1</XResolution></Resolution></SupportedResolutions>");
  std::vector<ResolutionEntry> resolutions;
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxWidth), std::pair(E_FAIL, kUntouched));
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxHeight), std::pair(E_FAIL, kUntouched));
  EXPECT_EQ(m_caps->GetResolutions(resolutions), E_FAIL);
}

TEST_F(Capabilities, AFailedFetchIsReportedAndTriedAgain) {
  // Set after SetUp has already obtained the object, yet the first query meets the 401, so the
  // fetch happens at the query and not in GetCapabilities.
  m_device.channel.Strike({.targetPrefix = Sim::kCapabilitiesPath}, Sim::Trouble::Status(401));
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxAdfPages), std::pair(E_ACCESSDENIED, kUntouched));
  // Same object, no reconnection: the failure was not kept, and this query fetches again.
  EXPECT_EQ(Ask(&IScanCapabilities::GetMaxAdfPages), std::pair(S_OK, 35u));
}

}  // namespace
