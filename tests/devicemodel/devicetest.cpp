/*
 * Builds the stack that the device model tests run on: a USB connection to a simulated channel, an
 * HTTP client on it, a file cache on both, and a document cache on the files and the factories.
 * SetUp makes them in that order, as each is handed the ones before it. The rest helps the tests
 * to parse text, to replace a document by a prepared one, to see what was requested, and to slip a
 * foreign request between two exchanges.
 */
#include "tests/devicemodel/devicetest.h"

#include <shlobj.h>

#include <cwchar>
#include <utility>

#include "devicemodel/cache/xmlfilecache.h"
#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "devicemodel/documents/xmldocument.h"
#include "foundation/utils/pathutils.h"
#include "iostack/connection/iousb.h"
#include "tests/devicemodel/threadredirect.h"

namespace Support {

using namespace RkDeviceModel;

namespace {

class CSubstituteFactory : public IDisposableImpl, public IXsdFactory {
public:
  CSubstituteFactory(std::wstring type, RefPtr<IXmlDocument> document)
      : m_type(std::move(type)), m_document(std::move(document)) {}

  std::wstring GetResourceType() const override { return m_type; }
  HRESULT Deserialize(const std::wstring&, IXmlDocument**) override { return E_NOTIMPL; }
  HRESULT DeserializeFromText(const std::string&, IXmlDocument** document) override {
    // Hands out the same prepared document each time, whatever the text says.
    return m_document->QueryInterface(document);
  }
  HRESULT CreateEmptyDocument(IXmlDocument**) override { return E_NOTIMPL; }

private:
  const std::wstring m_type;
  const RefPtr<IXmlDocument> m_document;
};

}  // namespace

RefPtr<IXmlDocument> BrokenDocument() {
  return MakeRef<CXmlDocument<RkVeskXml::CRkVeskXml>>(L"broken", RkVeskXml::CRkVeskXml());
}

HRESULT CCommonFactories::Initialize() {
  // The temporary reference ends with the statement, so the factory lives on only through a
  // reference taken during the registration.
  RegisterXsdFactory(MakeRef<CDiscoveryTreeXmlDocumentFactory>().get());
  RegisterXsdFactory(MakeRef<CVeskManifestXmlDocumentFactory>(ResourceType::kScanJobIfc).get());
  RegisterXsdFactory(MakeRef<CFWJobXmlDocumentFactory>().get());
  RegisterXsdFactory(MakeRef<CEventTableXmlDocumentFactory>().get());
  return S_OK;
}

const std::wstring& DataFolder() {
  // Declared before the path, so it exists when the path is worked out. Both are made at the first
  // call and last until the program ends, while the redirection ends with the lambda.
  static const CTempFolder commonData;
  static const std::wstring dataFolder = [] {
    const auto redirect =
        SIM_REDIRECT(nullptr, SHGetFolderPathW, [](auto, HWND, int, HANDLE, DWORD, LPWSTR path) {
          wcscpy(path, commonData.Path().c_str());
          return S_OK;
        });
    return RkUtils::CPathUtils::GetRookvaleDataDirectory();
  }();
  return dataFolder;
}

void DeviceTest::SetUp() {
  m_connection = MakeRef<RkIOStack::CIOUSB>();
  ASSERT_EQ(m_connection->InitializeFromAddress(m_channel.Path()), S_OK);
  m_client = RkIOStack::CreateHTTPClient(m_connection.get());
  m_files = MakeRef<CXmlFileCache>();
  ASSERT_EQ(m_files->Initialize(m_displayName, L"SN01", m_connection.get(), m_client.get()), S_OK);
  m_factories = MakeRef<CCommonFactories>();
  m_factories->Initialize();
  m_documents = MakeRef<CXmlDocumentCache>(m_factories.get(), m_files.get());
}

std::vector<std::string> DeviceTest::Targets() const {
  std::vector<std::string> targets;
  for (const Sim::Request& request : m_channel.Requests()) targets.push_back(request.target);
  return targets;
}

RefPtr<IXmlDocument> DeviceTest::Parse(const std::wstring& type, const std::string& text) {
  RefPtr<IXmlDocument> document;
  // A failed parse marks the test as failed but does not end it, so the caller may receive a null
  // document.
  EXPECT_EQ(m_factories->DeserializeFromText(type, text, document.put()), S_OK);
  return document;
}

void DeviceTest::Substitute(const std::wstring& type, RefPtr<IXmlDocument> document) {
  m_factories->RegisterXsdFactory(MakeRef<CSubstituteFactory>(type, std::move(document)).get());
}

// The rival borrows the calling thread, which makes the race certain: it strikes whenever that thread lets
// go of the client's lock altogether.
void DeviceTest::WithRival(const std::function<void()>& work) {
  CRITICAL_SECTION* exchangeLock = nullptr;
  bool striking = false;
  int strikes = 0;
  const auto redirect =
      REDIRECT_ON_THIS_THREAD(LeaveCriticalSection, [&](auto real, CRITICAL_SECTION* section) {
        // Must be worked out before the real call, as the section may change hands once it is
        // released. A recursion count of 1 means that this release is the outermost: at 2 the
        // thread would still hold the lock.
        const bool isFree = section == exchangeLock && section->RecursionCount == 1;
        real(section);
        // The first section released becomes the exchange lock. No strike follows from that call,
        // because isFree was worked out while the pointer was null.
        if (!exchangeLock) exchangeLock = section;
        // The rival's request releases the same lock, and without the flag it would set off
        // another rival without end. The flag is touched only when the lock is free, thanks to the
        // short circuit.
        if (!isFree || std::exchange(striking, true)) return;
        m_client->Navigate(L"/Rival", RkIOStack::HTTPRequestMethod::Get, nullptr);
        ++strikes;
        striking = false;
      });

  // This pair exists to show the redirection which section is the client's, before the work
  // begins.
  m_client->LockExchange();
  m_client->UnlockExchange();
  work();
  // Without a strike the test would have proved nothing about the race.
  EXPECT_GT(strikes, 0);
}

}  // namespace Support
