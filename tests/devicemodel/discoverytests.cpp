/*
 * Checks the table of resource types and the discovery step that CDataAdaptorImpl runs in
 * Initialize. A test shapes the tree that the scanner serves, or substitutes another document for
 * it, then runs discovery and reads types back through m_documents. The recorded requests show
 * which path a type was registered with and whether it is cached, and the table shows the URI that
 * was announced. The table is reached through static functions and not through the fixture, so its
 * URIs are shared state.
 */
#include <set>
#include <thread>

#include "devicemodel/dataadaptorimpl.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "tests/devicemodel/devicetest.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using namespace ResourceType;
using testing::ElementsAre;

constexpr wchar_t kMediaCap[] = L"vesk:wzVeskMediaCap";

TEST(ResourceTypes, TableHoldsEachTypeOnce) {
  std::set<std::wstring> types;
  for (const CResourceDescriptor& descriptor : ResourceTypeMap::All()) types.insert(descriptor.Type());
  // The set drops duplicates, so a type listed twice would make it smaller than the table. Adding
  // a type means raising both numbers.
  EXPECT_EQ(types.size(), 135u);
  EXPECT_EQ(ResourceTypeMap::All().size(), 135u);
}

TEST(ResourceTypes, AUriCanBeReadWhileAnotherThreadReplacesIt) {
  // So long that a copy takes a while, and that a freed one goes back to the system.
  constexpr size_t kLength = 1 << 20;
  // Each text repeats a single letter, so a mixture of the two equals neither of them.
  const std::wstring uris[] = {std::wstring(kLength, L'a'), std::wstring(kLength, L'b')};
  // Set before the thread starts, or the first read could still find an earlier URI.
  CResourceDescriptor::SetResourceUri(kMediaCap, uris[0]);
  // The destructor of a jthread requests the stop and joins, so the loop also ends when an ASSERT
  // below leaves the test early.
  const std::jthread announcer([&](std::stop_token stop) {
    for (size_t round = 0; !stop.stop_requested(); ++round) {
      CResourceDescriptor::SetResourceUri(kMediaCap, uris[round % 2]);
    }
  });
  for (int round = 0; round < 100; ++round) {
    const std::wstring uri = ResourceTypeMap::UriOf(kMediaCap);
    ASSERT_TRUE(uri == uris[0] || uri == uris[1]);
  }
}

class Discovery : public DeviceTest {
protected:
  // The adaptor lives only for this call. What it registers stays in m_documents, where the tests
  // look for it.
  HRESULT Discover() { return MakeRef<CDataAdaptorImpl>(m_documents.get(), nullptr)->Initialize(nullptr); }

  // The requests that reading a type twice takes: one for a static resource and two for a volatile one.
  std::vector<std::string> ReadTwice(const std::wstring& type) {
    m_channel.ClearRequests();
    RefPtr<IXmlDocument> document;
    m_documents->GetDocument(type, document.put(), nullptr);
    m_documents->GetDocument(type, document.put(), nullptr);
    return Targets();
  }
};

TEST_F(Discovery, RegistersWhatTheScannerAnnouncesWithinOneSession) {
  const auto adaptor = MakeRef<CDataAdaptorImpl>(m_documents.get(), m_client.get());
  ASSERT_EQ(adaptor->OpenSession(nullptr, 0), S_OK);
  EXPECT_EQ(adaptor->Initialize(nullptr), S_OK);
  EXPECT_TRUE(m_connection->IsOpen());
  EXPECT_EQ(adaptor->CloseSession(), S_OK);
  EXPECT_FALSE(m_connection->IsOpen());

  // Has to come before ReadTwice, which clears the recorded requests.
  EXPECT_THAT(Targets(), ElementsAre(Sim::kDiscoveryTreePath));
  EXPECT_THAT(ReadTwice(kScanCaps), ElementsAre(Sim::kCapabilitiesPath));
  EXPECT_THAT(ReadTwice(kScanStatus), ElementsAre(Sim::kStatusPath, Sim::kStatusPath));
}

TEST_F(Discovery, RecordsAnnouncedUrisAndSkipsIncompleteEntries) {
  const std::string revision = "<Revision>1</Revision>";
  const auto type = [](const std::string& name) { return "<ResourceType>" + name + "</ResourceType>"; };
  const auto tree = [](const std::string& entry) { return "<SupportedTree>" + entry + "</SupportedTree>"; };
  const auto ifc = [](const std::string& entry) { return "<SupportedIfc>" + entry + "</SupportedIfc>"; };
  const std::string resource = "<ResourceURI>/Resource</ResourceURI>";
  const std::string manifest = "<ManifestURI>/Manifest</ManifestURI>";
  Serve("/Resource", "text");
  Serve("/Manifest", "text");
  // The first three trees each lack one part: the type, the URI or the revision. The fourth is
  // complete but of a type that the table does not hold, the fifth is complete and known. The
  // first interface has a ResourceURI where a ManifestURI is needed.
  Serve(Sim::kDiscoveryTreePath,
        "<DiscoveryTree>" + tree(resource + revision) + tree(type("no:Uri") + revision) +
            tree(resource + type("no:Revision")) + tree(resource + type("not:Known") + revision) +
            tree(resource + type("vesk:wzVeskMediaCap") + revision) +
            ifc(resource + type("no:Manifest") + revision) +
            ifc(manifest + type("vesk:wzEmailManifest") + revision) + "</DiscoveryTree>");
  ASSERT_EQ(Discover(), S_OK);

  for (const wchar_t* skipped : {L"", L"no:Uri", L"no:Revision", L"no:Manifest"}) {
    RefPtr<IXmlDocument> document;
    EXPECT_EQ(m_documents->GetDocument(skipped, document.put(), nullptr), E_SM_RESOURCENOTREGISTERED);
  }
  // An unknown type is registered as volatile, hence two requests, but it is not added to the
  // table.
  EXPECT_THAT(ReadTwice(L"not:Known"), ElementsAre("/Resource", "/Resource"));
  EXPECT_EQ(ResourceTypeMap::Find(L"not:Known"), nullptr);
  EXPECT_THAT(ReadTwice(kMediaCap), ElementsAre("/Resource"));
  EXPECT_EQ(ResourceTypeMap::UriOf(kMediaCap), L"/Resource");

  // A manifest is static even when the table says otherwise.
  EXPECT_THAT(ReadTwice(L"vesk:wzEmailManifest"), ElementsAre("/Manifest"));
  EXPECT_EQ(ResourceTypeMap::UriOf(L"vesk:wzEmailManifest"), L"/Manifest");
}

TEST_F(Discovery, ReportsWhyThereIsNoTree) {
  m_channel.Strike({}, Sim::Trouble::Status(400));
  EXPECT_EQ(Discover(), E_VKS_BAD_REQUEST);

  // A document of the wrong kind is reported differently from one that cannot be read.
  Substitute(kDiscoveryTree, Parse(kJob, "<Job/>"));
  EXPECT_EQ(Discover(), E_VKS_NO_DISCOVERY_TREE);
  Substitute(kDiscoveryTree, BrokenDocument());
  EXPECT_EQ(Discover(), E_POINTER);

  // The empty cache file decides the result here, although the broken substitute is still in
  // place.
  WriteBytes(m_cacheFolder + L"\\DevMgmt\\DiscoveryTree.xml", "");
  EXPECT_EQ(Discover(), E_VKS_NULL_DOCUMENT);
}

}  // namespace
}  // namespace Support
