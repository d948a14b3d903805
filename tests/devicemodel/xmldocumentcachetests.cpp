/*
 * Checks the document cache: registration, cache policy, purging, entity tags and the entries that
 * hold cached documents. Most tests ask m_documents for a type and then count the requests that
 * reached the scanner, which tells a cached answer from a fetched one. A type has to be registered
 * before it can be fetched or purged, and its first registration stays in force.
 */
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "tests/devicemodel/devicetest.h"
#include "tests/support/logcapture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using namespace ResourceType;
using testing::ElementsAre;
using XmlDocumentCache = DeviceTest;

TEST_F(XmlDocumentCache, FirstRegistrationOfATypeWins) {
  Serve("/First", "<Job/>");
  EXPECT_EQ(m_documents->RegisterResource(kJob, L"/First", CachePolicy::Volatile, L""), S_OK);
  // Reports success although nothing changes. The two requests below show that path and policy
  // both stayed as first given.
  EXPECT_EQ(m_documents->RegisterResource(kJob, L"/Second", CachePolicy::Static, L""), S_OK);

  RefPtr<IXmlDocument> job;
  EXPECT_EQ(m_documents->GetDocument(kJob, job.put(), nullptr), S_OK);
  EXPECT_EQ(m_documents->GetDocument(kJob, job.put(), nullptr), S_OK);
  EXPECT_THAT(Targets(), ElementsAre("/First", "/First"));
}

TEST_F(XmlDocumentCache, StaticDocumentIsParsedAnewButFetchedOnlyAfterAPurge) {
  RefPtr<IXmlDocument> first, second;
  ASSERT_EQ(m_documents->GetDocument(kDiscoveryTree, first.put(), nullptr), S_OK);
  // With false the cached file stays, so the next read makes no request.
  EXPECT_EQ(m_documents->PurgeDocument(kDiscoveryTree, false), S_OK);
  ASSERT_EQ(m_documents->GetDocument(kDiscoveryTree, second.put(), nullptr), S_OK);
  // first is still held, so its address cannot have been reused for the second document.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(Targets().size(), 1u);

  EXPECT_EQ(m_documents->PurgeDocument(kDiscoveryTree, true), S_OK);
  // Purging again with nothing left to remove succeeds as well.
  EXPECT_EQ(m_documents->PurgeDocument(kDiscoveryTree, true), S_OK);
  ASSERT_EQ(m_documents->GetDocument(kDiscoveryTree, second.put(), nullptr), S_OK);
  EXPECT_EQ(Targets().size(), 2u);
}

TEST_F(XmlDocumentCache, EntityTagSparesAnUnchangedDocument) {
  m_documents->RegisterKnownResource(kEventTable);
  std::wstring tag;
  RefPtr<IXmlDocument> table;
  ASSERT_EQ(m_documents->GetDocument(kEventTable, &tag, table.put(), nullptr), S_OK);
  EXPECT_EQ(m_documents->GetDocument(kEventTable, &tag, table.put(), nullptr), E_VKS_NOT_MODIFIED);
  // The document from the first call must not linger in the output when nothing new was sent.
  EXPECT_FALSE(table);
  // Without a tag the request is unconditional and brings the full document again.
  EXPECT_EQ(m_documents->GetDocument(kEventTable, table.put(), nullptr), S_OK);
}

TEST_F(XmlDocumentCache, RefusesATypeThatWasNeverRegistered) {
  RefPtr<IXmlDocument> job;
  EXPECT_EQ(m_documents->GetDocument(kJob, job.put(), nullptr), E_SM_RESOURCENOTREGISTERED);
  // Giving the URI explicitly does not replace registration.
  EXPECT_EQ(m_documents->GetDocument(kJob, L"/Jobs/1", job.put(), nullptr), E_SM_RESOURCENOTREGISTERED);
  EXPECT_EQ(m_documents->PurgeDocument(kJob, true), E_SM_RESOURCENOTREGISTERED);
  EXPECT_EQ(m_documents->PurgeDocument(L"", true), E_INVALIDARG);
  EXPECT_TRUE(Targets().empty());
}

TEST(XmlDocumentCacheEntry, ACloneHoldsTheDocumentAndANewEntryDoesNot) {
  CXmlDocumentCacheEntry entry;
  entry.Document(BrokenDocument());
  const auto copy = entry.clone();
  EXPECT_FALSE(entry.create()->Document());

  // Clearing the original must not affect the copy, which needs a reference of its own.
  entry.Document(nullptr);
  std::wstring type;
  ASSERT_TRUE(copy->Document());
  copy->Document()->GetResourceType(type);
  EXPECT_EQ(type, L"broken");
}

TEST(XmlDocumentCacheEntry, NamesEachFieldThatIsReadOrWrittenInALineOfItsOwn) {
  // Starts before the entry is made, so the exact comparison also shows that constructing one logs
  // nothing.
  const CLogCapture log(CLogCapture::kAllMessages | RkLogging::LogFlag::kEntry | RkLogging::LogFlag::kExit);
  CXmlDocumentCacheEntry entry;
  entry.Volatile(CachePolicy::Static);
  entry.ETag();

  EXPECT_EQ(log.Text(),
            "(I4) CXmlDocumentCacheEntry::Volatile(set)\r\n"
            "(I4) CXmlDocumentCacheEntry::ETag(get)\r\n");
}

}  // namespace
}  // namespace Support
