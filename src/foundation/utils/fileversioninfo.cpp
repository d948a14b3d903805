#include "foundation/utils/fileversioninfo.h"

#include "foundation/utils/format.h"

namespace RkUtils {

CFileVersionInfo::CFileVersionInfo(const wchar_t* path)
    : m_data(path ? GetFileVersionInfoSizeW(path, nullptr) : 0) {
  if (m_data.empty() || !GetFileVersionInfoW(path, 0, m_data.size(), m_data.data())) return;

  void* value = nullptr;
  UINT bytes = 0;
  if (VerQueryValueW(m_data.data(), L"\\VarFileInfo\\Translation", &value, &bytes)) {
    m_translations = {static_cast<const Translation*>(value), bytes / sizeof(Translation)};
  }
  if (VerQueryValueW(m_data.data(), L"\\", &value, &bytes) && bytes >= sizeof(VS_FIXEDFILEINFO)) {
    m_fixedInfo = static_cast<const VS_FIXEDFILEINFO*>(value);
  }
}

std::optional<std::wstring> CFileVersionInfo::GetStringValue(const wchar_t* name) const {
  if (!name) return std::nullopt;

  std::optional<std::wstring> found;
  for (const auto& [language, codePage] : m_translations) {
    const std::wstring query = Format(L"\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    void* value = nullptr;
    UINT characters = 0;
    if (VerQueryValueW(m_data.data(), query.c_str(), &value, &characters)) {
      const auto* text = static_cast<const wchar_t*>(value);
      found.emplace(text, wcsnlen(text, characters));
    }
  }
  return found;
}

}  // namespace RkUtils
