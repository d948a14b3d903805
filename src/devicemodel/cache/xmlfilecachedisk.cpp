/*
 * Reads and writes the cache files for the static texts. Both directions pin the file's folder
 * first and keep it pinned until the work is done; the caller is expected to hold the cache mutex.
 * Reading treats an unreachable folder, an absent file and a link alike as a missing file, which
 * makes the caller fetch the text. Writing goes through a draft that is renamed into place.
 */
#include <new>
#include <utility>

#include "devicemodel/cache/cachepaths.h"
#include "devicemodel/cache/xmlfilecache.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/fileutils.h"
#include "foundation/utils/kernelobjectutils.h"
#include "foundation/utils/os/kernelapi.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/systemtimewrapper.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

// A reparse point covers symbolic links, and a link count above 1 reveals a hard link: a file with
// two names has the count 2. Files written by ReplaceFileWith have one name.
bool IsLink(const BY_HANDLE_FILE_INFORMATION& file) {
  return (file.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || file.nNumberOfLinks > 1;
}

bool ReadWhole(HANDLE file, std::string& text) {
  DWORD read = 0;
  // ReadFile can succeed with fewer bytes than requested, so the count is compared as well. An
  // empty file passes with 0 of 0.
  return ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) && read == text.size();
}

bool WriteWhole(HANDLE file, std::string_view text) {
  DWORD written = 0;
  // The comparison also catches a size that does not fit a DWORD: 4294967306 bytes are cut to 10,
  // 10 are written, and the result is false.
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// The text goes into a new file, which takes the name only once it is complete. That also replaces a link
// of this name rather than write through it.
HRESULT ReplaceFileWith(const std::wstring& file, std::string_view text, SECURITY_ATTRIBUTES& security) {
  RK_TRACE(trace);
  // On thread 0x1A2C the draft of a.xml is a.xml~1A2C, in the same folder, so the move is a plain
  // rename. CREATE_NEW refuses a name that exists, including a link.
  const std::wstring draft = RkUtils::Format(L"%s~%X", file, GetCurrentThreadId());
  RkUtils::UniqueHandle handle(g_kernelApi.CreateFileW(draft.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) {
    return trace.Fail(E_ACCESSDENIED, L"Failed to create/open file for %s, last error = %ld.", file,
                      GetLastError());
  }

  const bool written = WriteWhole(handle.get(), text);
  // The draft was opened without sharing, so it must be closed before it can be renamed.
  handle.reset();
  if (written && MoveFileExW(draft.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return trace.Return(S_OK);
  }

  // A draft left behind would make CREATE_NEW fail the next time this thread writes the same file.
  RkUtils::CFileUtils::DeleteFileW(draft);
  return trace.Fail(E_ACCESSDENIED, L"Unable to create valid stream from %s.", file);
}

}  // namespace

HRESULT CXmlFileCache::GetStringFromCache(const std::wstring& file, const Item& item) const {
  RK_TRACE(trace);
  CPinnedFolder folder;
  const bool present = SUCCEEDED(folder.Open(m_wstrDataFolder, RkUtils::CPathUtils::StripFilename(file))) &&
                       RkUtils::CFileUtils::FileExists(file);
  const HRESULT hr = present ? GetStringFromFile(file, item) : E_VKS_CACHE_FILE_MISSING;
  if (hr == E_VKS_CACHE_FILE_MISSING) trace.Info(L"Requested entry not found in cache.");
  return trace.Return(hr);
}

HRESULT CXmlFileCache::GetStringFromFile(const std::wstring& file, const Item& item) {
  RK_TRACE(trace);
  // The link check and the read use this one handle, so the file examined is the file read. The
  // flag opens a link itself, not its target.
  const RkUtils::UniqueHandle handle(g_kernelApi.CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                             nullptr, OPEN_EXISTING,
                                                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION about;
  if (!handle || !GetFileInformationByHandle(handle.get(), &about)) {
    return trace.Fail(E_ACCESSDENIED, L"Unable to create stream from cache file %s.", file);
  }
  if (IsLink(about)) return trace.Return(E_VKS_CACHE_FILE_MISSING);

  // The text is collected locally, and the caller's text and tag change only after everything has
  // succeeded.
  std::string text;
  try {
    text.resize(about.nFileSizeLow);
  } catch (const std::bad_alloc&) {
    return trace.Fail(E_OUTOFMEMORY, L"Unable to allocate memory for stream.");
  }
  // A file of 4 GiB or more is refused: at 4 GiB plus 5 bytes the low half says 5 and the high
  // half 1.
  if (about.nFileSizeHigh != 0 || !ReadWhole(handle.get(), text)) {
    return trace.Fail(E_ACCESSDENIED, L"Unable to read cached object from stream.");
  }

  RK_RETURN_IF_FAILED(trace, ObtainFileModificationTime(handle.get(), file, item.info));
  item.text = std::move(text);
  // The file holds no entity tag, so the caller must not keep one that belongs to another text.
  item.entityTag.clear();
  return trace.Return(S_OK);
}

HRESULT CXmlFileCache::ObtainFileModificationTime(HANDLE handle, const std::wstring& file,
                                                  CacheItemInfo& info) {
  RK_TRACE(trace);
  FILETIME written;
  if (!g_kernelApi.GetFileTime(handle, nullptr, nullptr, &written)) {
    return trace.Fail(E_FAIL, L"CXmlFileCache::ObtainFileModificationTime: failed to get file time on %s.",
                      file);
  }
  // The last write time is when the text was stored; reading the file does not alter it.
  info.Updated = info.Expires = RkUtils::SystemTimeWrapper(written);
  return trace.Return(S_OK);
}

HRESULT CXmlFileCache::UpdateCache(const std::wstring& file, std::string_view text) const {
  RK_TRACE(trace);
  try {
    RkUtils::CSecurityAttributes security;
    RK_RETURN_IF_FAILED(trace, RkUtils::CKernelObjectUtils::CreateGlobalSecurityAttributes(security));

    CPinnedFolder folder;
    const HRESULT hr =
        folder.Create(m_wstrDataFolder, RkUtils::CPathUtils::StripFilename(file), *security.get());
    if (FAILED(hr)) return trace.Fail(hr, L"Unable to create path hierarchy for %s.", file);
    return trace.Return(ReplaceFileWith(file, text, *security.get()));
  } catch (const std::exception& exception) {
    // Turned into a result here, so that GetStaticString can log it and still deliver the text it
    // fetched.
    return trace.Fail(E_FAIL, L"Caught exception %S while copying streams", exception.what());
  }
}

}  // namespace RkDeviceModel
