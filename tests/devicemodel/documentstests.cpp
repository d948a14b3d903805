/*
 * Checks how XML text becomes a typed document and back, and how schema enumerations map to
 * numbers. Text or a file goes to the factory registered for its type, which parses it and checks
 * the root element. The document is then read through Serialize or through a typed view. The
 * mapper tests need neither factories nor COM, as they work on a small type description built by
 * hand.
 */
#include "devicemodel/documents/schemaenummapper.h"
#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "tests/devicemodel/devicetest.h"
#include "xmlbinding/rkscanxml.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using namespace ResourceType;
using testing::HasSubstr;

class Documents : public testing::Test {
protected:
  // Runs after the member initialisers, so COM has been entered and m_factories exists.
  Documents() { m_factories->Initialize(); }

  // Declared first and so destroyed last: COM must outlive the factories and the document.
  const RkUtils::CComApartment m_apartment{COINIT_MULTITHREADED};
  const RefPtr<CCommonFactories> m_factories = MakeRef<CCommonFactories>();
  RefPtr<IXmlDocument> m_document;
};

TEST_F(Documents, EachFactoryAcceptsOnlyItsOwnRoot) {
  // A job may have either of two roots. Text that is not well formed fails in parsing, before its
  // root matters, and a type without a factory is refused although its text would parse.
  const struct {
    const wchar_t* type;
    const char* text;
    HRESULT result;
  } cases[] = {
      {kDiscoveryTree, "<DiscoveryTree/>", S_OK},
      {kDiscoveryTree, "<Manifest/>", E_VKS_UNEXPECTED_ROOT},
      {kScanJobIfc, "<Manifest/>", S_OK},
      {kScanJobIfc, "<Job/>", E_VKS_UNEXPECTED_ROOT},
      {kJob, "<Job/>", S_OK},
      {kJob, "<JobList/>", S_OK},
      {kJob, "<EventTable/>", E_VKS_UNEXPECTED_ROOT},
      {kEventTable, "<EventTable/>", S_OK},
      {kEventTable, "<JobList/>", E_VKS_UNEXPECTED_ROOT},
      {kJob, "<Job>", E_VKS_PARSE_FAILED},
      {kJob, "", E_VKS_PARSE_FAILED},
      {L"job:job", "<Job/>", E_SM_NOFACTORYFORTYPE},
  };
  for (const auto& [type, text, result] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(m_factories->DeserializeFromText(type, text, m_document.put()), result);
    // m_document is shared by all rows, so this also shows that a failure does not leave the
    // document of the row before.
    EXPECT_EQ(bool(m_document), result == S_OK);
  }
}

TEST_F(Documents, AFileInAnotherEncodingIsWrittenAsUtf8) {
  const CTempFolder folder;
  // The file does not exist yet, and that too is reported as a parse failure.
  EXPECT_EQ(m_factories->Deserialize(kJob, folder / L"job.xml", m_document.put()), E_VKS_PARSE_FAILED);

  // The single byte E9 is one character in ISO-8859-1. Serialize must write the same character as
  // the two UTF-8 bytes C3 A9.
  WriteBytes(folder / L"job.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><Job>\xE9</Job>");
  ASSERT_EQ(m_factories->Deserialize(kJob, folder / L"job.xml", m_document.put()), S_OK);
  std::wstring type;
  std::string text;
  m_document->GetResourceType(type);
  EXPECT_EQ(type, kJob);
  EXPECT_EQ(m_document->Serialize(text), S_OK);
  EXPECT_THAT(text, HasSubstr("<Job>\xC3\xA9</Job>"));
}

TEST_F(Documents, OnlyAJobCanBeCreatedAndChangesToItsViewAreWritten) {
  // The type has a factory, as the root test shows, but that factory makes no empty documents.
  EXPECT_EQ(m_factories->CreateEmptyDocument(kEventTable, m_document.put()), E_FAIL);
  ASSERT_EQ(m_factories->CreateEmptyDocument(kJob, m_document.put()), S_OK);
  // The view is changed and then dropped. The new element still appears in the output, so the view
  // works on the document itself and not on a copy.
  IXmlDocument::GetDocument<RkVeskXml::CRkVeskXml>(m_document.get()).Job.first().JobUrl.append().set(L"/1");

  std::string text;
  ASSERT_EQ(m_document->Serialize(text), S_OK);
  EXPECT_THAT(text, HasSubstr("/jobs/2009/04/30 Jobs.xsd\""));
  EXPECT_THAT(text, HasSubstr(">/1</JobUrl>"));
}

TEST_F(Documents, CastToTheOtherBindingThrows) {
  ASSERT_EQ(m_factories->CreateEmptyDocument(kJob, m_document.put()), S_OK);
  // The typed view throws where the other calls return a result code, so callers need a handler. A
  // null document raises the same exception as a wrong binding.
  EXPECT_THROW(IXmlDocument::GetDocument<RkScanXml::CRkScanXml>(m_document.get()),
               CXmlNotAccessibleException);
  EXPECT_THROW(IXmlDocument::GetDocument<RkVeskXml::CRkVeskXml>(nullptr), CXmlNotAccessibleException);
}

TEST_F(Documents, MissingXmlLibraryGivesResultCodes) {
  ASSERT_EQ(m_factories->CreateEmptyDocument(kJob, m_document.put()), S_OK);
  // Made after the document, because creating one needs the library too, as the last check shows.
  const auto missing = SIM_FAIL(nullptr, CoCreateInstance, REGDB_E_CLASSNOTREG, 0);

  // Filled beforehand to show that a failing Serialize empties it.
  std::string text = "left over";
  EXPECT_EQ(m_document->Serialize(text), E_VKS_SERIALIZE_FAILED);
  EXPECT_EQ(text, "");
  EXPECT_EQ(m_factories->DeserializeFromText(kJob, "<Job/>", m_document.put()), E_VKS_PARSE_FAILED);
  EXPECT_EQ(m_factories->CreateEmptyDocument(kJob, m_document.put()), E_POINTER);
}

TEST_F(Documents, SecondFactoryOfATypeReplacesAndReleasesTheFirst) {
  // detach leaves the test holding one reference, which it must give back by hand.
  IXsdFactory* first = MakeRef<CVeskManifestXmlDocumentFactory>(kJob).detach();
  m_factories->RegisterXsdFactory(first);
  EXPECT_EQ(m_factories->DeserializeFromText(kJob, "<Manifest/>", m_document.put()), S_OK);
  m_factories->RegisterXsdFactory(MakeRef<CFWJobXmlDocumentFactory>().get());
  // Zero means that the test's reference was the last, so the aggregator let go of its own on
  // replacement.
  EXPECT_EQ(first->Release(), 0u);
}

// The pattern in the middle must not be counted: "1" is 1, "Eight" is 2 and "16" is 3.
constexpr RkXml::XmlFacetInfo kFacets[] = {
    {L"enumeration", L"1"}, {L"pattern", L"\\w+"}, {L"enumeration", L"Eight"}, {L"enumeration", L"16"}};
constexpr RkXml::XmlTypeInfo kType{nullptr, L"Depth", nullptr, {}, kFacets};

TEST(SchemaEnumMapper, NumbersTheEnumerationFacetsFromOne) {
  const CSchemaEnumMapper mapper(kType, 3);
  uint32_t value = 0;
  std::wstring text;
  EXPECT_EQ(mapper.MapSchemaToEnum(L"Eight", value), S_OK);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(mapper.MapEnumToSchema(3, text), S_OK);

  // Matching is exact: another case, the text of a pattern and a longer text that begins with "16"
  // are all refused.
  for (const wchar_t* unknown : {L"eight", L"", L"\\w+", L"160"}) {
    value = 1;
    EXPECT_EQ(mapper.MapSchemaToEnum(unknown, value), E_INVALIDARG);
    EXPECT_EQ(value, 0u);
  }
  // A refused number leaves the text alone, so it still holds "16" from the successful call above.
  for (const int outOfRange : {-1, 0, 4}) EXPECT_EQ(mapper.MapEnumToSchema(outOfRange, text), E_INVALIDARG);
  EXPECT_EQ(text, L"16");
}

TEST(SchemaEnumMapper, FailsWhenSchemaAndCodeAreOutOfStep) {
  // The code expects two values where the schema has three. Even "1", which exists in both, then
  // fails, so no mapping is made from lists that disagree.
  const CSchemaEnumMapper mapper(kType, 2);
  uint32_t value = 0;
  std::wstring text;
  EXPECT_EQ(mapper.MapSchemaToEnum(L"1", value), E_FAIL);
  EXPECT_EQ(mapper.MapEnumToSchema(1, text), E_FAIL);
}

}  // namespace
}  // namespace Support
