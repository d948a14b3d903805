#pragma once

#include <string>

namespace RkUtils {

// Operations on files, which report failure by their result alone. Any thread may call them.
class CFileUtils {
public:
  // False for a folder.
  static bool FileExists(const std::wstring& path) noexcept;
  // Deletes every file below a folder and, with `removeFolders`, the folders too. A link is deleted as a
  // link and what lies behind it is left alone; a `folder` that is itself a link is refused.
  static bool DeleteFolderTree(const std::wstring& folder, bool removeFolders) noexcept;
  // Deletes a read-only file as well.
  static bool DeleteFileW(const std::wstring& path) noexcept;
};

}  // namespace RkUtils
