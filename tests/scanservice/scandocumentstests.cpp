#include <gmock/gmock.h>

#include "devicemodel/resources/resourcetypes.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/utils/os/comapartment.h"
#include "foundation/utils/refptr.h"
#include "scanservice/documents/scansettingsdataadaptorhelper.h"
#include "scanservice/documents/scanxmldocumentfactoryaggregator.h"
#include "sim/scanner/xmltext.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using testing::EndsWith;

// "A=1 B(C=2 D=3)": the elements in their order.
std::string Outline(const Sim::Xml::Node& parent) {
  std::string text;
  for (const Sim::Xml::Node& child : parent.children) {
    if (!text.empty()) text += ' ';
    text += child.name + (child.children.empty() ? '=' + child.text : '(' + Outline(child) + ')');
  }
  return text;
}

class ScanDocumentsTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(m_factory->Initialize(), S_OK); }

  HRESULT Parse(const wchar_t* type, const std::string& root, const std::string& space) {
    RefPtr<IXmlDocument> document;
    return m_factory->DeserializeFromText(type, "<" + root + " xmlns='" + space + "'/>", document.put());
  }

  std::string Written(const ScanSettingsInfo& settings) {
    RefPtr<IXmlDocument> document;
    std::string text;
    EXPECT_EQ(
        CScanSettingsDataAdaptorHelper().GetScanSettingsPayload(m_factory.get(), settings, document.put()),
        S_OK);
    if (document) document->Serialize(text);
    return Outline(Sim::Xml::Parse(text, "scan:ScanSettings").value());
  }

  const RkUtils::CComApartment m_apartment{COINIT_MULTITHREADED};
  const RefPtr<IXmlDocumentFactory> m_factory = MakeRef<CScanXmlDocumentFactoryAggregator>();
};

TEST_F(ScanDocumentsTest, EachTypeTakesItsOwnRootAndOnlySentOnesCanBeCreated) {
  const std::string site = "https://any.example/schemas/imaging/con/";
  const std::string scan = site + "qel/scan/2008/08/19";
  const std::string first = site + "qel/walkupscan/2009/09/21";
  const std::string second = site + "vesk/walkupscan/2010/09/28";
  const struct {
    const wchar_t* type;
    std::string root, space;
    const char* schemaFile = nullptr;
  } rows[] = {
      {ResourceType::kDiscoveryTree, "DiscoveryTree", ""},
      {ResourceType::kScanJobIfc, "Manifest", ""},
      {ResourceType::kJob, "Job", "", "Jobs.xsd"},
      {ResourceType::kEventTable, "EventTable", ""},
      {ResourceType::kScanCaps, "ScanCaps", scan},
      {ResourceType::kScanSettings, "ScanSettings", scan, "Scan Schema - 0.26.xsd"},
      {ResourceType::kBufferInfo, "BufferInfo", scan},
      {ResourceType::kScanStatus, "ScanStatus", scan},
      {ResourceType::kWalkupScanDestinations, "WalkupScanDestinations", first},
      {ResourceType::kWalkupScanDestination, "WalkupScanDestination", first, "WalkupScanDestinations.xsd"},
      {ResourceType::kWalkupScanToCompCaps, "WalkupScanToCompCaps", second},
      {ResourceType::kWalkupScanToCompDestinations, "WalkupScanToCompDestinations", second},
      {ResourceType::kWalkupScanToCompDestination, "WalkupScanToCompDestination", second,
       "WalkupScanToComp.xsd"},
      {ResourceType::kWalkupScanToCompEvent, "WalkupScanToCompEvent", second},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.root);
    EXPECT_EQ(Parse(row.type, row.root, row.space), S_OK);
    EXPECT_EQ(Parse(row.type, "ScanJob", row.space), E_VKS_UNEXPECTED_ROOT);
    if (!row.space.empty()) {
      EXPECT_EQ(Parse(row.type, row.root, row.space == first ? second : first), E_VKS_UNEXPECTED_ROOT);
    }

    RefPtr<IXmlDocument> document;
    ASSERT_EQ(m_factory->CreateEmptyDocument(row.type, document.put()), row.schemaFile ? S_OK : E_FAIL);
    if (!row.schemaFile) continue;
    std::string text;
    document->Serialize(text);
    EXPECT_THAT(text, testing::HasSubstr(row.schemaFile));
    EXPECT_EQ(m_factory->DeserializeFromText(row.type, text, document.put()), S_OK);
  }
}

TEST_F(ScanDocumentsTest, SettingsAreWrittenInTheOrderThatDevicesExpect) {
  EXPECT_EQ(Written({1,
                     2,
                     3,
                     4,
                     5,
                     6,
                     ScanFormat::Jpeg,
                     7,
                     ColorSpace::K,
                     BitDepth::Sixteen,
                     InputSource::Adf,
                     GrayRendering::Blue,
                     8,
                     9,
                     10,
                     11,
                     12,
                     13,
                     14,
                     UINT32_MAX,
                     ContentType::Document,
                     true,
                     true}),
            "XResolution=1 YResolution=2 XStart=3 YStart=5 Width=4 Height=6 Format=Jpeg CompressionQFactor=7 "
            "ColorSpace=K BitDepth=16 InputSource=Adf GrayRendering=Blue "
            "ToneMap(Gamma=8 Brightness=9 Contrast=10 Highlite=11 Shadow=12 Threshold=13) "
            "SharpeningLevel=14 NoiseRemoval=4294967295 ContentType=Document "
            "AdfOptions(AdfOption=Duplex) AdfOptions(AdfOption=SelectSinglePage)");
}

TEST_F(ScanDocumentsTest, SettingsWithoutATextGetTheirDefaults) {
  EXPECT_EQ(Written({.ColorSpace = ColorSpace(99)}),
            "XResolution=0 YResolution=0 XStart=0 YStart=0 Width=0 Height=0 Format=Raw CompressionQFactor=0 "
            "ColorSpace=Color BitDepth=8 InputSource=Platen GrayRendering=NTSC "
            "ToneMap(Gamma=0 Brightness=0 Contrast=0 Highlite=0 Shadow=0 Threshold=0) "
            "SharpeningLevel=0 NoiseRemoval=0 ContentType=Photo");
}

TEST_F(ScanDocumentsTest, FeederOptionsAreWrittenOnlyForTheFeeder) {
  EXPECT_THAT(
      Written({.InputSourceType = InputSource::Platen, .AdfDuplex = true, .AdfSelectSinglePage = true}),
      EndsWith("ContentType=Photo"));
  EXPECT_THAT(Written({.InputSourceType = InputSource::Adf, .AdfSelectSinglePage = true}),
              EndsWith("ContentType=Photo AdfOptions(AdfOption=SelectSinglePage)"));
}

TEST_F(ScanDocumentsTest, SettingsNeedAFactoryThatKnowsThem) {
  const CScanSettingsDataAdaptorHelper helper;
  RefPtr<IXmlDocument> document;
  EXPECT_EQ(helper.GetScanSettingsPayload(nullptr, {}, document.put()), E_INVALIDARG);
  const auto empty = MakeRef<CScanXmlDocumentFactoryAggregator>();
  EXPECT_EQ(helper.GetScanSettingsPayload(empty.get(), {}, document.put()), E_SM_NOFACTORYFORTYPE);
  EXPECT_FALSE(document);
}

}  // namespace
}  // namespace Support
