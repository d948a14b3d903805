/*
 * Tests CXmlFileCache, which fetches texts by URI and keeps the static ones as files in a folder
 * named after the display name and the serial number. The tests answer in place of the device,
 * read through Get, and then compare the returned text and tag, the requests that were sent and
 * the files on disk. Several plant a victim file beside or outside the cache folder and demand
 * that it is neither served nor changed. Others cover failures, such as cancelled or broken
 * transfers, half-written files and another process that holds the cache's mutex.
 */
#include <filesystem>
#include <thread>

#include "devicemanager/idevicemanager.h"
#include "devicemodel/cache/xmlfilecache.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/utils/os/sync.h"
#include "iostack/iofactory.h"
#include "sim/devicetree/usbdevices.h"
#include "tests/devicemodel/devicetest.h"
#include "tests/devicemodel/threadredirect.h"
#include "tests/support/childprocess.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr bool kVolatile = true;
constexpr bool kStatic = false;

// Takes the named mutex, says so through the event of the same name with "!" after it, and never lets go.
const CChildRole kMutexHolder("cache-mutex-holder", [](const std::wstring& name) {
  // Both objects are opened and not created, so they must exist before this process starts. The
  // event is set after the wait, so whoever sees it knows that the mutex is owned here.
  WaitForSingleObject(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), INFINITE);
  SetEvent(OpenEventW(EVENT_MODIFY_STATE, FALSE, (name + L"!").c_str()));
  Sleep(INFINITE);
  return 0;
});

// Paths come back relative to the folder: with C:\x as the folder, C:\x\A\One becomes A\One. The
// folder must not end with a separator, since one character is dropped for it. Subfolders are not
// listed, so an empty result can still have empty folders behind it.
std::vector<std::wstring> FilesBelow(const std::wstring& folder) {
  std::vector<std::wstring> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().wstring().substr(folder.size() + 1));
  }
  return files;
}

// Changes the last-write time alone; the null arguments leave the creation and access times as
// they are. Noon in June is far from both ends of the year, so no time zone can shift the date
// into another one and tests may compare just wYear.
void Backdate(const std::wstring& file, WORD year) {
  const SYSTEMTIME midsummer{year, 6, 0, 21, 12, 0, 0, 0};
  FILETIME written;
  SystemTimeToFileTime(&midsummer, &written);
  const RkUtils::UniqueHandle handle(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  SetFileTime(handle.get(), nullptr, nullptr, &written);
}

class XmlFileCache : public DeviceTest {
protected:
  // Calls share the fixture's tag, text and info, so the tag left by one call is the input of the
  // next unless the test sets it again.
  HRESULT Get(const std::wstring& uri, bool isVolatile, RkUtils::IProgressSink* progress = nullptr) {
    return m_files->GetStringForUri(uri, isVolatile, m_tag, m_text, m_info, progress);
  }
  void AnswerAll(const Sim::Response& response) {
    m_handler = [response](const Sim::Request&, Sim::IReply& reply) { reply.Send(response); };
  }
  // Replaces the cache by a new one on the same connection and client. Initialize purges the cache
  // folder, so files have to be planted after a restart and not before it.
  HRESULT Restart(const std::wstring& displayName, const std::wstring& serialNumber = L"SN01") {
    m_files = MakeRef<CXmlFileCache>();
    return m_files->Initialize(displayName, serialNumber, m_connection.get(), m_client.get());
  }

  std::wstring m_tag;
  std::string m_text;
  CacheItemInfo m_info;
};

TEST_F(XmlFileCache, FetchesAStaticTextOnceAndServesItsBytesFromDisk) {
  // These bytes are the ones that a text mode or a C string would damage: CR LF, a lone LF, a
  // zero, Ctrl+Z and 0xFF. The explicit length is needed because the zero would otherwise end the
  // string after five of the eight bytes.
  const std::string bytes("a\r\nb\n\0\x1A\xFF", 8);
  AnswerAll({.headers = {{"ETag", "\"1\""}}, .body = bytes, .chunked = true});
  ASSERT_EQ(Get(L"/Scan/ScanCaps.xml", kStatic), S_OK);
  EXPECT_EQ(m_tag, L"\"1\"");
  const std::wstring file = m_cacheFolder + L"\\Scan\\ScanCaps.xml";
  EXPECT_EQ(ReadBytes(file), bytes);

  // The odd year makes the file's own time recognisable: on the second read both Updated and
  // Expires must come from the file.
  Backdate(file, 2001);

  ASSERT_EQ(Get(L"/Scan/ScanCaps.xml", kStatic), S_OK);
  EXPECT_EQ(m_text, bytes);
  // The file holds just the text, so a read from disk clears the tag that the first fetch left
  // behind.
  EXPECT_EQ(m_tag, L"");
  EXPECT_EQ(m_info.Updated.wYear, 2001);
  EXPECT_EQ(m_info.Expires.wYear, 2001);
  EXPECT_THAT(Targets(), ElementsAre("/Scan/ScanCaps.xml"));
}

TEST_F(XmlFileCache, VolatileTextNeitherComesFromDiskNorGoesThere) {
  AnswerAll({.body = "fresh"});
  // The planted file must be neither served nor overwritten, so it still says "stale" after the
  // fetch.
  WriteBytes(m_cacheFolder + L"\\Status", "stale");
  m_tag = L"\"old\"";
  ASSERT_EQ(Get(L"/Status", kVolatile), S_OK);
  EXPECT_EQ(m_text, "fresh");
  EXPECT_EQ(m_tag, L"");
  EXPECT_EQ(ReadBytes(m_cacheFolder + L"\\Status"), "stale");
}

TEST_F(XmlFileCache, SendsAnEntityTagThatFitsOneHeaderLine) {
  AnswerAll({.status = 304});
  // 243 characters is the longest tag that is sent. With one more the header is left out
  // altogether and not cut short, since a shortened tag would be a different tag. An empty tag
  // sends no header either.
  for (const size_t length : {0, 243, 244}) {
    m_tag.assign(length, L't');
    Get(L"/Table", kVolatile);
    EXPECT_EQ(m_channel.Requests().back().Header("If-None-Match"),
              length == 243 ? std::optional(std::string(243, 't')) : std::nullopt);
  }
}

TEST_F(XmlFileCache, AnyAnswerButATextFailsAndChangesNothing) {
  // 200 is in this list because the answer below has no body, and a success without a text counts
  // as a failure.
  const std::pair<int, HRESULT> cases[] = {
      {200, E_FAIL},
      {204, E_VKS_NO_CONTENT},
      {304, E_VKS_NOT_MODIFIED},
      {400, E_VKS_BAD_REQUEST},
      {401, E_ACCESSDENIED},
      {404, E_FAIL},
      {503, E_FAIL},
  };
  for (const auto& [status, result] : cases) {
    SCOPED_TRACE(status);
    m_scanner.Answer("GET", "/Caps", {.status = status, .headers = {{"ETag", "new"}}}, 1);
    m_tag = L"old";
    m_text = "left over";
    EXPECT_EQ(Get(L"/Caps", kStatic), result);
    // The answer carried a new ETag, but the caller got no text to go with it. Handing out that
    // tag would make a later request claim a version that the caller does not have.
    EXPECT_EQ(m_tag, L"old");
    EXPECT_EQ(m_text, "");
  }
  EXPECT_THAT(FilesBelow(m_cacheFolder), IsEmpty());
}

TEST_F(XmlFileCache, ReportsWhyTheDeviceCouldNotBeAsked) {
  CCancelWhen cancel([](double) { return true; });
  EXPECT_EQ(Get(L"/Caps", kStatic, &cancel), E_ABORT);

  m_channel.Strike({}, Sim::Trouble::Silent());
  EXPECT_EQ(Get(L"/Caps", kStatic), E_FAIL);

  // Unplugging comes last, because no later step could reach the device again.
  m_channel.Unplug();
  EXPECT_EQ(Get(L"/Caps", kVolatile), E_SM_DEVICENOTFOUND);
  EXPECT_EQ(m_files->OpenSession(nullptr, 0), E_SM_DEVICENOTFOUND);
}

TEST_F(XmlFileCache, ReportsWhyASessionCouldNotBeOpened) {
  Sim::CDeviceTree tree;
  Sim::CDeviceNode* function = Sim::PlugIn(tree, {.scannerPath = m_channel.Path()}).scanner;
  RkDeviceManager::IDeviceManager* manager = nullptr;
  RkDeviceManager::IDevice* device = nullptr;
  RkDeviceManager::InitDeviceManagerLib();
  // Declared after the tree and before the connections. Locals are destroyed in reverse order, so
  // the connections and the cache go first, then the library stops, and the tree goes last.
  const RkUtils::ScopeExit stop([] { RkDeviceManager::TermDeviceManagerLib(); });
  RkDeviceManager::OpenDeviceManager(&manager);
  ASSERT_EQ(manager->OpenDevice(L"SN01", RkDeviceManager::ConnectionType::USB, &device, nullptr), S_OK);

  const auto connect = [&] {
    return RkIOStack::CIOFactory::CreateDeviceConnection(device,
                                                         {RkDeviceManager::DeviceFunctionType::Scanner});
  };
  const auto rival = connect();
  const auto files = MakeRef<CXmlFileCache>();
  files->Initialize(m_displayName, L"SN01", rival.get(), RkIOStack::CreateHTTPClient(connect().get()).get());

  // The cache was given this very connection, so holding it open here makes the cache's own
  // attempt report busy. It is closed again so that the cases below fail for their own reasons.
  ASSERT_EQ(rival->Open(nullptr), S_OK);
  EXPECT_EQ(files->OpenSession(nullptr, 1000), Error_Busy);
  rival->Close();

  CCancelWhen cancel([](double) { return true; });
  EXPECT_EQ(files->OpenSession(&cancel, 0), Error_Cancelled);
  // A node that vanished from the device tree gives a different error from the unplugged channel
  // in the test above, which reports E_SM_DEVICENOTFOUND.
  function->Vanish();
  EXPECT_EQ(files->OpenSession(nullptr, 0), E_SM_DEVICENOTINSTALLED);
}

TEST_F(XmlFileCache, TextIsWhatArrivedWhateverContentLengthClaims) {
  m_handler = [](const Sim::Request& request, Sim::IReply& reply) {
    // Chunked encoding overrides Content-Length, so the four bytes and the closing zero chunk form
    // a complete text that may be stored. Without chunks the length counts: 4 of 99999 bytes is a
    // broken transfer, which must fail and leave no file.
    reply.SendRaw(request.target == "/Chunked"
                      ? "HTTP/1.1 200 OK\r\nContent-Length: 99999\r\nTransfer-Encoding: chunked\r\n\r\n"
                        "4\r\ntext\r\n0\r\n\r\n"
                      : "HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\ntext");
  };
  EXPECT_EQ(Get(L"/Chunked", kStatic), S_OK);
  EXPECT_EQ(m_text, "text");
  EXPECT_EQ(Get(L"/Short", kStatic), E_FAIL);
  EXPECT_THAT(FilesBelow(m_cacheFolder), ElementsAre(L"Chunked"));
}

TEST_F(XmlFileCache, KeepsNoTextThatABrokenConnectionEnded) {
  const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
  m_handler = [head](const Sim::Request&, Sim::IReply& reply) { reply.SendRaw(head + "half of it"); };
  // The head names neither a length nor chunks, so the body ends where the connection does, and a
  // cut can look like a normal end. The cut falls four bytes into the body, after "half". What Get
  // returns is left open; what counts is that no file remains.
  m_channel.Strike({}, Sim::Trouble::Unplugged(head.size() + 4));
  Get(L"/Caps", kStatic);
  EXPECT_THAT(FilesBelow(m_cacheFolder), IsEmpty());
}

TEST_F(XmlFileCache, AWriteThatStopsHalfWayIsNeverServed) {
  AnswerAll({.body = "the whole text"});
  {
    const auto diskFull = REDIRECT_ON_THIS_THREAD(
        WriteFile,
        [&](auto real, HANDLE file, const void* bytes, DWORD size, DWORD* written, OVERLAPPED* overlapped) {
          // Overlapped writes pass through whole, so just the plain ones are halved: of the 14
          // bytes of this text, 7 would reach the disk while the call still reports success. The
          // number in written is what gives the short write away.
          if (overlapped) return real(file, bytes, size, written, overlapped);
          const BOOL result = real(file, bytes, size / 2, written, overlapped);
          // What a process that died at this point would leave behind.
          EXPECT_FALSE(std::filesystem::exists(m_cacheFolder + L"\\Caps"));
          return result;
        });
    // The text arrived in full, so a failure to store it must not fail the read.
    EXPECT_EQ(Get(L"/Caps", kStatic), S_OK);
  }
  EXPECT_EQ(m_text, "the whole text");
  EXPECT_THAT(FilesBelow(m_cacheFolder), IsEmpty());
}

TEST_F(XmlFileCache, AFileThatCannotBeReadFailsTheRead) {
  const std::wstring file = m_cacheFolder + L"\\Caps";
  // Share mode 0 keeps everyone else from opening the file while this handle lives. The cache must
  // report that and not quietly ask the device instead, hence the check for no requests.
  const RkUtils::UniqueHandle exclusive(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  EXPECT_EQ(Get(L"/Caps", kStatic), E_ACCESSDENIED);
  EXPECT_THAT(Targets(), IsEmpty());
}

TEST_F(XmlFileCache, ReadsItsOwnResponseWhileAnotherThreadUsesTheClient) {
  // Tag and body repeat the target of the request, so an answer that belongs to the other thread's
  // request would show at once.
  m_handler = [](const Sim::Request& request, Sim::IReply& reply) {
    reply.Send({.headers = {{"ETag", request.target}}, .body = request.target});
  };
  WithRival([&] { EXPECT_EQ(Get(L"/Mine", kVolatile), S_OK); });
  EXPECT_EQ(m_text, "/Mine");
  EXPECT_EQ(m_tag, L"/Mine");
}

TEST_F(XmlFileCache, PurgesOneFileOrAllAndAlwaysAtTheStart) {
  EXPECT_EQ(MakeRef<CXmlFileCache>()->PurgeCache(), E_SM_NOTINITIALIZED);

  WriteBytes(m_cacheFolder + L"\\A\\One", "1");
  WriteBytes(m_cacheFolder + L"\\A\\Two", "2");
  EXPECT_EQ(m_files->PurgeFile(L"/A/One"), S_OK);
  // The second purge finds no file any more, and that counts as a failure.
  EXPECT_EQ(m_files->PurgeFile(L"/A/One"), E_FAIL);
  EXPECT_THAT(FilesBelow(m_cacheFolder), ElementsAre(L"A\\Two"));

  ASSERT_EQ(Restart(m_displayName), S_OK);
  EXPECT_THAT(FilesBelow(m_cacheFolder), IsEmpty());
}

TEST_F(XmlFileCache, DataFolderThatEndsWithTheDisplayNameDoesNotGetItTwice) {
  // The display name equals the last part of the data folder. With a folder ending in \Data and
  // the name Data, the cache lies in \Data\XmlFileCache and not in \Data\Data\XmlFileCache. The
  // usual display name serves as the serial number here.
  ASSERT_EQ(Restart(std::filesystem::path(DataFolder()).filename(), m_displayName), S_OK);
  EXPECT_TRUE(std::filesystem::is_directory(DataFolder() + L"\\XmlFileCache\\" + m_displayName));
}

TEST_F(XmlFileCache, AUriThatIsNoPlainPathIsAlwaysFetchedAndNeverStored) {
  AnswerAll({.body = "fetched"});
  const std::wstring modelFolder = DataFolder() + L'\\' + m_displayName;
  const std::wstring victim = modelFolder + L"\\XmlFileCache\\victim";
  WriteBytes(victim, "secret");

  // Each of these could mean something other than one plain file in the cache folder: a step
  // upwards, an absolute path, a stream, a share, a query, a folder, a name that Windows trims, a
  // device, a short alias or an overlong path. The first would hit the victim, since one step up
  // from XmlFileCache\SN01 is XmlFileCache.
  const std::wstring uris[] = {
      L"/../victim",
      L"/a/../../victim",
      L"/..\\victim",
      L"/.../victim",
      victim,
      L"/caps:stream",
      L"//host/share",
      L"/caps?x=1",
      L"/folder/",
      L"/",
      L"/caps.",
      L"/NUL",
      L"/com1.xml",
      L"/SCANCA~1.XML",
      L"/" + std::wstring(MAX_PATH, L'x'),
  };
  for (const std::wstring& uri : uris) {
    SCOPED_TRACE(testing::PrintToString(uri));
    EXPECT_EQ(Get(uri, kStatic), S_OK);
    EXPECT_EQ(m_text, "fetched");
    // Looks at the whole model folder, so a text stored one level too high would be noticed too.
    EXPECT_THAT(FilesBelow(modelFolder), ElementsAre(L"XmlFileCache\\victim"));
    EXPECT_EQ(m_files->PurgeFile(uri), E_FAIL);
  }
  EXPECT_EQ(ReadBytes(victim), "secret");
}

TEST_F(XmlFileCache, EachKeyStaysOneFolderName) {
  AnswerAll({.body = "text"});
  const std::wstring victim = DataFolder() + L'\\' + m_displayName + L"\\victim";
  WriteBytes(victim, "secret");

  // Characters that would change the meaning of a name become a percent sign and their hex code:
  // separators, colons, a dot or blank at the end, and the first letter of a device name such as
  // aux. In ".." escaping the last dot is enough to make it an ordinary name.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"..", L".%2E"},   {L"..\\..", L"..%5C.%2E"}, {L"C:/x", L"C%3A%2Fx"},
      {L"aux", L"%61ux"}, {L"x ", L"x%20"},
  };
  for (const auto& [key, folder] : cases) {
    SCOPED_TRACE(testing::PrintToString(key));
    // Each key is tried as the serial number alone and then as the display name too. Taken
    // literally, the serial number ".." would make the model folder the cache folder, and the
    // purge at the start would delete the victim.
    for (const auto& [name, nameFolder] : {std::pair(m_displayName, m_displayName), std::pair(key, folder)}) {
      ASSERT_EQ(Restart(name, key), S_OK);
      ASSERT_EQ(Get(L"/Caps", kStatic), S_OK);
      EXPECT_EQ(ReadBytes(DataFolder() + L'\\' + nameFolder + L"\\XmlFileCache\\" + folder + L"\\Caps"),
                "text");
    }
  }
  EXPECT_EQ(ReadBytes(victim), "secret");
}

TEST_F(XmlFileCache, TouchesNothingBehindALinkedFolder) {
  AnswerAll({.body = "fetched"});
  const std::wstring below = L"\\XmlFileCache\\SN01\\Scan";
  for (const std::wstring linked :
       {L"", L"\\XmlFileCache", L"\\XmlFileCache\\SN01", L"\\XmlFileCache\\SN01\\Scan"}) {
    SCOPED_TRACE(testing::PrintToString(linked));
    const CTempFolder outside;
    // The victim lies where the cache would arrive through the link. With \XmlFileCache linked,
    // the rest of the path is \SN01\Scan, so the victim is SN01\Scan\victim in the outside folder.
    const std::wstring victim = outside.Path() + below.substr(linked.size()) + L"\\victim";
    WriteBytes(victim, "secret");

    const std::wstring displayName = UniqueName(L"Model");
    const std::filesystem::path link = DataFolder() + L'\\' + displayName + linked;
    // The restart comes before the link, so the folder is swapped under a running cache. The
    // restart further down then purges with the link in place.
    ASSERT_EQ(Restart(displayName), S_OK);
    std::filesystem::remove_all(link);
    CreateFolderLink(link, outside.Path());

    for (const wchar_t* uri : {L"/Scan/victim", L"/Scan/New/Caps"}) {
      EXPECT_EQ(Get(uri, kStatic), S_OK);
      EXPECT_EQ(m_text, "fetched");
    }
    EXPECT_EQ(m_files->PurgeFile(L"/Scan/victim"), E_FAIL);
    EXPECT_EQ(Restart(displayName), S_OK);
    EXPECT_EQ(ReadBytes(victim), "secret");
    EXPECT_EQ(FilesBelow(outside.Path()).size(), 1u);
  }
}

TEST_F(XmlFileCache, NeitherReadsNorWritesThroughALinkedFile) {
  AnswerAll({.body = "fetched"});
  const CTempFolder outside;
  WriteBytes(outside / L"victim", "secret");
  // A hard link is an ordinary directory entry without a reparse point, so a check that finds
  // linked folders does not notice it. Serving it would return "secret", and writing into it would
  // change the file outside.
  ASSERT_TRUE(CreateHardLinkW((m_cacheFolder + L"\\Caps").c_str(), (outside / L"victim").c_str(), nullptr));

  EXPECT_EQ(Get(L"/Caps", kStatic), S_OK);
  EXPECT_EQ(m_text, "fetched");
  EXPECT_EQ(ReadBytes(outside / L"victim"), "secret");
}

TEST_F(XmlFileCache, StaticReadWaitsForAnotherProcessAndSurvivesItsDeath) {
  AnswerAll({.body = "text"});
  ASSERT_EQ(Restart(m_displayName + L"\\2"), S_OK);
  // Kernel object names allow a backslash only after the Global prefix, so the one in the display
  // name appears as # here.
  const std::wstring mutexName = L"Global\\XmlFileCache#" + m_displayName + L"#2#SN01";
  const RkUtils::UniqueHandle held(CreateEventW(nullptr, TRUE, FALSE, (mutexName + L"!").c_str()));
  const CChildProcess other(kMutexHolder, mutexName);
  ASSERT_EQ(Sim::Real::WaitForSingleObject(held.get(), 120000), WAIT_OBJECT_0);
  // A volatile read does not touch the files, so it returns even though the other process holds
  // the mutex.
  EXPECT_EQ(Get(L"/Status", kVolatile), S_OK);

  const RkUtils::CEvent done(RkUtils::EventReset::Manual);
  const std::jthread reader([&] {
    EXPECT_EQ(Get(L"/Caps", kStatic), S_OK);
    done.Set();
  });
  // The static read must still be waiting. Since /Status is the one request so far, it takes the
  // mutex before it asks the device.
  EXPECT_FALSE(done.Wait(60000));
  EXPECT_THAT(Targets(), ElementsAre("/Status"));
  // Death without a release abandons the mutex. The waiting read then gets ownership and has to go
  // on as usual; the thread is joined at the end of the test, so a read that never returned would
  // hang it.
  other.Kill();
}

}  // namespace
}  // namespace Support
