/*
 * Serves a device's resource texts, static ones from a folder on disk and the rest over HTTP.
 * Initialize comes first: it makes the named mutex, settles the folder, empties it, and stores the
 * HTTP client last. Reading, writing and deleting cache files run inside WithCacheMutex, with the
 * folders pinned for the duration. Trouble with storing a text does not fail a request, since the
 * fetched text is already with the caller.
 */
#include "devicemodel/cache/xmlfilecache.h"

#include "devicemodel/cache/cachepaths.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/fileutils.h"
#include "foundation/utils/kernelobjectutils.h"
#include "foundation/utils/os/kernelapi.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/scopeexit.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {

using RkUtils::CFileUtils;
using RkUtils::CKernelObjectUtils;
using RkUtils::CPathUtils;

CXmlFileCache::~CXmlFileCache() {
  Terminate();
}

void CXmlFileCache::RootPath(const std::wstring& path) {
  RK_TRACE(trace);
  m_wstrRootPath = path;
}

const std::wstring& CXmlFileCache::RootPath() const {
  RK_TRACE(trace);
  return m_wstrRootPath;
}

HRESULT CXmlFileCache::Initialize(const std::wstring& key1, const std::wstring& key2,
                                  RkIOStack::IDeviceConnection* connection, RkIOStack::IHTTPClient* client) {
  RK_TRACE(trace);
  if (key1.empty() || key2.empty() || !connection || !client) return trace.Return(E_INVALIDARG);

  try {
    RkUtils::CSecurityAttributes security;
    if (const HRESULT hr = CKernelObjectUtils::CreateGlobalSecurityAttributes(security); FAILED(hr)) {
      return trace.Fail(hr, L"CXmlFileCache::Initialize: failed to create security attributes for mutex.");
    }
    // Both steps must succeed before the purge below, because IsInitialized asks for the mutex and
    // the path.
    RK_RETURN_IF_FAILED(trace, CreateCacheMutex(key1, key2, *security.get()));
    RK_RETURN_IF_FAILED(trace, EvaluateCachePath(key1, key2, *security.get()));
  } catch (...) {
    return trace.ReturnCaught();
  }

  // The result is ignored on purpose of the link case: a folder behind a link cannot be pinned for
  // the purge, yet Initialize has to succeed.
  PurgeCache();
  // GetStringForUri refuses to work without the client. Storing it last means that a first
  // Initialize that failed leaves reads answering E_UNEXPECTED, and that no text is served before
  // the purge has run.
  m_pIHTTPClient = client;
  return trace.Return(S_OK);
}

// The files stay; the next service of the device deletes them.
HRESULT CXmlFileCache::Terminate() {
  RK_TRACE(trace);
  return trace.Return(S_OK);
}

HRESULT CXmlFileCache::CreateCacheMutex(const std::wstring& key1, const std::wstring& key2,
                                        SECURITY_ATTRIBUTES& security) {
  RK_TRACE(trace);
  // Keys "AB" and "12" give "XmlFileCache#AB#12". Very long keys are cut, so two devices may come
  // to share a mutex; that costs waiting but mixes no files, as the folder is worked out
  // separately.
  const std::wstring name = RkUtils::Format(L"XmlFileCache#%s#%s", key1, key2).substr(0, MAX_PATH);
  std::wstring globalName;
  const HRESULT hr =
      CKernelObjectUtils::GenerateObjectName(RkUtils::ObjectNameScope::Global, name, globalName);
  if (FAILED(hr)) return trace.Fail(hr, L"CXmlFileCache::Initialize: failed to generate mutex name.");

  m_hCacheMutex.reset(g_kernelApi.CreateMutexW(&security, FALSE, globalName.c_str()));
  // CreateMutexW asks for full access, which an existing mutex made by another account may deny.
  // SYNCHRONIZE is enough to wait for the mutex and release it.
  if (!m_hCacheMutex && GetLastError() == ERROR_ACCESS_DENIED) {
    m_hCacheMutex.reset(g_kernelApi.OpenMutexW(SYNCHRONIZE, FALSE, globalName.c_str()));
  }
  if (m_hCacheMutex) return trace.Return(S_OK);
  return trace.Fail(RkUtils::LastErrorResult(), L"CXmlFileCache::Initialize: failed to create mutex, ERR=%ld",
                    GetLastError());
}

HRESULT CXmlFileCache::EvaluateCachePath(const std::wstring& key1, const std::wstring& key2,
                                         SECURITY_ATTRIBUTES& security) {
  RK_TRACE(trace);
  m_wstrDataFolder = CPathUtils::GetRookvaleDataDirectory();
  const std::wstring model = FolderNameOfKey(key1);
  // Avoids naming the model twice. With the data folder D:\Data\X100 and the key X100, the cache
  // lies in D:\Data\X100\XmlFileCache, not in D:\Data\X100\X100\XmlFileCache.
  const bool endsWithModel = m_wstrDataFolder.ends_with(model) || m_wstrDataFolder.ends_with(model + L'\\');
  const std::wstring modelFolder =
      endsWithModel ? m_wstrDataFolder : CPathUtils::Combine(m_wstrDataFolder, model);
  const std::wstring path =
      CPathUtils::Combine(CPathUtils::Combine(modelFolder, L"XmlFileCache"), FolderNameOfKey(key2));
  trace.Info(L"EvaluateCachePath: m_wstrCacheRootPath = %s", path);

  // The temporary lets go of the folders at the end of this statement, so each later use has to
  // pin them again.
  const HRESULT hr = CPinnedFolder().Create(m_wstrDataFolder, path, security);
  if (hr == CPinnedFolder::kLinkOnTheWay) {
    // Anybody can plant one, and that must not stop the scanner: every text is fetched instead.
    trace.Warning(L"The XML file cache lies behind a link and is not used: %s", path);
  } else if (FAILED(hr)) {
    return trace.Fail(hr, L"Failed to create path hierarchy for the XML file cache: %s", path);
  }
  // The path is stored even when a link was found, so the object counts as initialised. Later
  // lookups then fail to pin the folder, report a missing file and go on to HTTP.
  m_wstrCacheRootPath = path;
  return trace.Return(S_OK);
}

// No value means that the URI has no place on disk. GetStringForUri then fetches the text, and
// PurgeFile reports a failure.
std::optional<std::wstring> CXmlFileCache::CacheFileOf(const std::wstring& uri) const {
  const auto relativePath = FilePathOfUri(uri);
  if (!relativePath) return std::nullopt;
  return CPathUtils::Combine(m_wstrCacheRootPath, *relativePath);
}

// Runs the work with the mutex held and releases it even when the work throws; the callers' catch
// blocks turn the exception into a result. The work must stay on this thread, because a Windows
// mutex belongs to the thread that acquired it. If the mutex cannot be acquired, the work does not
// run.
template <typename TWork>
HRESULT CXmlFileCache::WithCacheMutex(TWork work) {
  if (const HRESULT hr = AcquireCacheMutex(); FAILED(hr)) return hr;
  const RkUtils::ScopeExit release([&] { ReleaseCacheMutex(); });
  return work();
}

HRESULT CXmlFileCache::AcquireCacheMutex() {
  RK_TRACE(trace);
  // The wait has no time limit and may last as long as another holder's download. An abandoned
  // mutex is owned after the wait just like a signalled one, so it must be released too.
  switch (const DWORD wait = g_kernelApi.WaitForSingleObject(m_hCacheMutex.get(), INFINITE)) {
    // A holder that died has left no half-written cache file.
    case WAIT_ABANDONED:
    case WAIT_OBJECT_0: return trace.Return(S_OK);
    case WAIT_TIMEOUT:
      return trace.Fail(E_FAIL, L"CXmlFileCache::AcquireMutex: unexpected timout waiting for mutex.");
    case WAIT_FAILED:
      return trace.Fail(E_FAIL, L"CXmlFileCache::AcquireMutex: wait for mutex failed with ERR=%ld",
                        GetLastError());
    default:
      return trace.Fail(E_FAIL, L"CXmlFileCache::AcquireMutex: unexpected return code from mutex wait: %ld",
                        wait);
  }
}

void CXmlFileCache::ReleaseCacheMutex() {
  RK_TRACE(trace);
  // This runs while a scope is being left, possibly during an exception, so a failure can be
  // logged but not returned.
  if (!g_kernelApi.ReleaseMutex(m_hCacheMutex.get())) {
    trace.Error(L"CXmlFileCache::ReleaseMutex: failed to release cache mutex, ERR=%ld.", GetLastError());
  }
}

HRESULT CXmlFileCache::GetStringForUri(const std::wstring& uri, bool isVolatile, std::wstring& entityTag,
                                       std::string& text, CacheItemInfo& info,
                                       RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  RkUtils::CProgressSteps step(progress, 1);
  // Cleared before the first check, so no early failure leaves an old text with the caller.
  text.clear();
  if (uri.empty()) return trace.Return(E_INVALIDARG);
  if (!m_pIHTTPClient) return trace.Return(E_UNEXPECTED);

  try {
    const Item item{entityTag, text, info};
    // Volatile texts and URIs without a file name bypass both disk and mutex, so these requests do
    // not wait for each other here.
    const auto file = isVolatile ? std::nullopt : CacheFileOf(uri);
    RK_RETURN_IF_FAILED(trace, file ? WithCacheMutex([&] { return GetStaticString(uri, *file, item, &step); })
                                    : GetStringFromHttp(uri, item, &step));
    return trace.Return(S_OK);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

// The mutex is held throughout, so another process waits for this text and does not fetch it too.
HRESULT CXmlFileCache::GetStaticString(const std::wstring& uri, const std::wstring& file, const Item& item,
                                       RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  // A missing file is the one result that leads to a download. Other errors, such as a file that
  // cannot be read, go back to the caller.
  if (const HRESULT hr = GetStringFromCache(file, item); hr != E_VKS_CACHE_FILE_MISSING) {
    return trace.Return(hr);
  }
  // The test is for S_OK rather than for failure, so that nothing but a complete answer gets
  // written to disk.
  if (const HRESULT hr = GetStringFromHttp(uri, item, progress); hr != S_OK) return trace.Return(hr);

  const HRESULT hr = UpdateCache(file, item.text);
  if (FAILED(hr)) trace.Error(L"Failed to update cache for %s, HR = 0x%08X", uri, hr);
  return trace.Return(S_OK);
}

HRESULT CXmlFileCache::PurgeCache() {
  RK_TRACE(trace);
  if (!IsInitialized()) return trace.Return(E_SM_NOTINITIALIZED);

  try {
    return trace.Return(WithCacheMutex([&] {
      CPinnedFolder folder;
      // The deletion runs only once the folders are pinned. Otherwise a link put in on the way
      // could lead it into a different folder.
      const bool purged = SUCCEEDED(folder.Open(m_wstrDataFolder, m_wstrCacheRootPath)) &&
                          CFileUtils::DeleteFolderTree(m_wstrCacheRootPath, false);
      return purged ? S_OK : trace.Fail(E_FAIL, L"CXmlFileCache::PurgeCache: failed to purge the cache.");
    }));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CXmlFileCache::PurgeFile(const std::wstring& uri) {
  RK_TRACE(trace);
  // An empty URI gets the same error as a cache that is not initialised.
  if (!IsInitialized() || uri.empty()) return trace.Return(E_SM_NOTINITIALIZED);

  try {
    return trace.Return(WithCacheMutex([&] {
      const auto file = CacheFileOf(uri);
      CPinnedFolder folder;
      // The file's own folder is pinned, which may lie deeper than the cache root. A URI without a
      // file name fails here before anything is opened.
      const bool purged = file &&
                          SUCCEEDED(folder.Open(m_wstrDataFolder, CPathUtils::StripFilename(*file))) &&
                          CFileUtils::DeleteFileW(*file);
      return purged ? S_OK : trace.Fail(E_FAIL, L"CXmlFileCache::PurgeFile: failed to purge the file.");
    }));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

}  // namespace RkDeviceModel
