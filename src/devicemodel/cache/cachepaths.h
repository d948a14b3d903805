#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/utils/os/handle.h"

// What keeps the file cache inside its folder. The device chooses the names, and every user of the computer
// may write to the folders.
namespace RkDeviceModel {

// One folder name. What Windows would read as anything more is written as %XX.
std::wstring FolderNameOfKey(std::wstring_view key);

// The relative path of a URI's cache file; nothing when the URI is more than a row of plain names.
std::optional<std::wstring> FilePathOfUri(std::wstring_view uri);

// Holds open every folder on the way down to one, so that none can be exchanged for a link while a file in
// it is in use. It lives on its user's stack.
class CPinnedFolder {
public:
  static constexpr HRESULT kLinkOnTheWay = __HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);

  // `folder` lies below `trustedRoot`, which an administrator chose and which may itself be a link.
  HRESULT Open(const std::wstring& trustedRoot, const std::wstring& folder);

  // The same, creating the folders that are missing.
  HRESULT Create(const std::wstring& trustedRoot, const std::wstring& folder, SECURITY_ATTRIBUTES& security);

private:
  HRESULT Descend(const std::wstring& trustedRoot, const std::wstring& folder,
                  SECURITY_ATTRIBUTES* createWith);
  HRESULT Pin(const std::wstring& folder);

  std::vector<RkUtils::UniqueHandle> m_folders;
};

}  // namespace RkDeviceModel
