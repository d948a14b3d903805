#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace RkUtils {

// The version resource of a file, read once. It has no values when the file has none. It writes no log
// lines, because the log's header is made with it.
class CFileVersionInfo {
public:
  explicit CFileVersionInfo(const wchar_t* path);

  CFileVersionInfo(const CFileVersionInfo&) = delete;
  CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

  // From the last translation that has the value.
  std::optional<std::wstring> GetStringValue(const wchar_t* name) const;

  std::optional<std::wstring> GetCompanyName() const { return GetStringValue(L"CompanyName"); }
  std::optional<std::wstring> GetFileDescription() const { return GetStringValue(L"FileDescription"); }
  std::optional<std::wstring> GetFileVersion() const { return GetStringValue(L"FileVersion"); }
  std::optional<std::wstring> GetProductName() const { return GetStringValue(L"ProductName"); }
  std::optional<std::wstring> GetProductVersion() const { return GetStringValue(L"ProductVersion"); }

  // Null when there is none.
  const VS_FIXEDFILEINFO* GetFixedInfo() const { return m_fixedInfo; }

private:
  struct Translation {
    WORD language;
    WORD codePage;
  };

  const VS_FIXEDFILEINFO* m_fixedInfo = nullptr;
  std::vector<BYTE> m_data;
  std::span<const Translation> m_translations;
};

}  // namespace RkUtils
