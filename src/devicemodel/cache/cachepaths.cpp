#include "devicemodel/cache/cachepaths.h"

#include <algorithm>
#include <ranges>

#include "foundation/utils/format.h"
#include "foundation/utils/os/kernelapi.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/results.h"
#include "foundation/utils/stringutils.h"

namespace RkDeviceModel {
namespace {

bool IsForbiddenInName(wchar_t c) {
  return c < L' ' || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
}

// Windows drops these from the end of a name, which also makes "." and ".." what they are.
bool IsDroppedAtEnd(wchar_t c) {
  return c == L'.' || c == L' ';
}

// Such a name opens a device in whatever folder it stands, and with whatever extension.
bool IsDeviceName(std::wstring_view name) {
  std::wstring stem = RkUtils::CStringUtils::ToLower(name.substr(0, name.find(L'.')));
  stem.erase(stem.find_last_not_of(L' ') + 1);

  if (stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt"))) {
    return std::wstring_view(L"0123456789\u00B9\u00B2\u00B3").find(stem.back()) != std::wstring_view::npos;
  }
  constexpr std::wstring_view kDevices[] = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
  return std::ranges::count(kDevices, stem) != 0;
}

// A tilde is left to the short names of other files, and to files that are still being written.
bool IsPlainName(std::wstring_view name) {
  return !name.empty() && name.find(L'~') == name.npos && FolderNameOfKey(name) == name;
}

}  // namespace

std::wstring FolderNameOfKey(std::wstring_view key) {
  std::wstring name;
  for (size_t at = 0; at < key.size(); ++at) {
    const wchar_t c = key[at];
    const bool escape =
        IsForbiddenInName(c) || (at == 0 && IsDeviceName(key)) || (at + 1 == key.size() && IsDroppedAtEnd(c));
    name += escape ? RkUtils::Format(L"%%%02X", c) : std::wstring(1, c);
  }
  return name;
}

std::optional<std::wstring> FilePathOfUri(std::wstring_view uri) {
  // A longer one would be cut, and share its file with another.
  if (uri.size() > MAX_PATH) return std::nullopt;
  if (uri.starts_with(L'/')) uri.remove_prefix(1);
  if (uri.empty()) return std::nullopt;

  for (const auto name : std::views::split(uri, L'/')) {
    if (!IsPlainName({name.begin(), name.end()})) return std::nullopt;
  }
  return RkUtils::CPathUtils::NormalizeSlashes(uri);
}

HRESULT CPinnedFolder::Open(const std::wstring& trustedRoot, const std::wstring& folder) {
  return Descend(trustedRoot, folder, nullptr);
}

HRESULT CPinnedFolder::Create(const std::wstring& trustedRoot, const std::wstring& folder,
                              SECURITY_ATTRIBUTES& security) {
  const HRESULT hr = RkUtils::CPathUtils::CreatePathHierarchy(trustedRoot, &security);
  return FAILED(hr) ? hr : Descend(trustedRoot, folder, &security);
}

HRESULT CPinnedFolder::Descend(const std::wstring& trustedRoot, const std::wstring& folder,
                               SECURITY_ATTRIBUTES* createWith) {
  for (size_t end = trustedRoot.size(); end < folder.size();) {
    end = folder.find(L'\\', end + 1);
    const std::wstring step = folder.substr(0, end);
    if (createWith && !CreateDirectoryW(step.c_str(), createWith) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return E_FAIL;
    }
    if (const HRESULT hr = Pin(step); FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CPinnedFolder::Pin(const std::wstring& folder) {
  // Without FILE_SHARE_DELETE nobody can remove or rename it and put a link in its place.
  const auto& handle = m_folders.emplace_back(g_kernelApi.CreateFileW(
      folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) return RkUtils::LastErrorResult();

  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return RkUtils::LastErrorResult();
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return kLinkOnTheWay;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? S_OK : E_FAIL;
}

}  // namespace RkDeviceModel
