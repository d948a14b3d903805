#include "foundation/utils/fileutils.h"

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/handle.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {
namespace {

constexpr DWORD kMaxLongPath = 32000;
constexpr int kRemoveAttempts = 4;
constexpr DWORD kRemovePauseMs = 500;

// A virus scanner or an indexer may hold a folder for a moment after its files have gone.
bool RemoveFolder(const std::wstring& folder) {
  for (int attempt = 1; !RemoveDirectoryW(folder.c_str()); ++attempt) {
    if (attempt == kRemoveAttempts) return false;
    Sleep(kRemovePauseMs);
  }
  return true;
}

// Opens a folder that is no link. For as long as the handle is held the folder cannot be renamed or deleted,
// so nobody can put a link in its place between this test and the use of its path.
UniqueHandle HoldPlainFolder(const std::wstring& folder) {
  UniqueHandle held(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  const bool isLink = GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT;
  return isLink ? UniqueHandle() : std::move(held);
}

bool DeleteEntry(const std::wstring& path, DWORD attributes, bool removeFolders) {
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return CFileUtils::DeleteFileW(path);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveDirectoryW(path.c_str());
  return CFileUtils::DeleteFolderTree(path, removeFolders);
}

bool DeleteEntries(const std::wstring& folder, bool removeFolders) {
  const UniqueHandle held = HoldPlainFolder(folder);
  if (!held) return false;

  WIN32_FIND_DATAW entry;
  const UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (!search) return false;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!DeleteEntry(folder + L'\\' + entry.cFileName, entry.dwFileAttributes, removeFolders)) return false;
  } while (FindNextFileW(search.get(), &entry));
  return GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace

bool CFileUtils::FileExists(const std::wstring& path) noexcept try {
  const bool isUnc = path.size() > 2 && path.starts_with(L"\\\\");
  const std::wstring prefixed = isUnc ? path : L"\\\\?\\" + path;

  std::wstring full(kMaxLongPath, L'\0');
  const DWORD length = GetFullPathNameW(prefixed.c_str(), kMaxLongPath, full.data(), nullptr);
  const bool expanded = length > 0 && length < kMaxLongPath;

  const DWORD attributes = GetFileAttributesW(expanded ? full.c_str() : prefixed.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
} catch (const std::bad_alloc&) {
  return false;
}

bool CFileUtils::DeleteFolderTree(const std::wstring& folder, bool removeFolders) noexcept try {
  RK_TRACE(trace);
  return !folder.empty() && DeleteEntries(folder, removeFolders) && (!removeFolders || RemoveFolder(folder));
} catch (const std::bad_alloc&) {
  return false;
}

bool CFileUtils::DeleteFileW(const std::wstring& path) noexcept {
  RK_TRACE(trace);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;

  const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
  if (writable != attributes && !SetFileAttributesW(path.c_str(), writable)) {
    trace.Error(L"::SetFileAttributes(%s, 0x%X), error=%d", path, writable, GetLastError());
    return false;
  }
  if (!::DeleteFileW(path.c_str())) {
    trace.Error(L"::DeleteFile(%s), error=%d", path, GetLastError());
    return false;
  }
  return true;
}

}  // namespace RkUtils
