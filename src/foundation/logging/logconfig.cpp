#include "foundation/logging/logconfig.h"

#include <algorithm>

#include "foundation/utils/os/registry.h"
#include "foundation/utils/stringutils.h"

namespace RkLogging {
namespace {

namespace Registry = RkUtils::Registry;
using RkUtils::CStringUtils;

// Empty for a name that is too long: cut short, it would name some other file.
std::wstring ExpandVariables(const std::wstring& name) {
  wchar_t expanded[MAX_PATH];
  const DWORD size = ExpandEnvironmentStringsW(name.c_str(), expanded, MAX_PATH);
  if (size == 0) return name;
  return size <= MAX_PATH ? expanded : L"";
}

}  // namespace

void CRegValuesBlock::ReadValues(HKEY key, CLogConfig& config, const CLogConfig* parent) {
  config.infoDetailLevel = Registry::ReadNumber(key, L"LogInfoDetailLevel").value_or(config.infoDetailLevel);
  config.categories =
      Registry::ReadNumber(key, L"LogCategories").value_or(config.categories) | LogFlag::kLevelMask;
  config.options = Registry::ReadNumber(key, L"LogOptions").value_or(config.options);

  if (const auto name = Registry::ReadText(key, L"LogFileName")) config.file = FindFile(*name);
  if (!config.file && parent) config.file = parent->file;
}

void CRegValuesBlock::ReadPerFileKeys(HKEY componentKey, const CLogConfig& defaults) {
  for (DWORD index = 0;; ++index) {
    wchar_t keyName[MAX_PATH];
    DWORD length = MAX_PATH;
    FILETIME written;
    if (RegEnumKeyExW(componentKey, index, keyName, &length, nullptr, nullptr, nullptr, &written) !=
        ERROR_SUCCESS)
      break;

    const std::wstring sourceFile = CStringUtils::ToLower({keyName, length});
    const CLogConfig* known = FindPerFile(sourceFile);
    if (known && CompareFileTime(&written, &known->lastWriteTime) <= 0) continue;

    if (const auto key = Registry::Open(componentKey, keyName)) {
      CLogConfig& config = m_perFile.try_emplace(sourceFile, defaults).first->second;
      ReadValues(key.get(), config, &defaults);
      config.lastWriteTime = written;
    }
  }
  UpdatePerFileFilter();
}

CLogConfig* CRegValuesBlock::FindPerFile(std::wstring_view sourceFile) {
  const auto found = m_perFile.find(sourceFile);
  return found == m_perFile.end() ? nullptr : &found->second;
}

CLogFile* CRegValuesBlock::FindFile(const std::wstring& configuredName) {
  const std::wstring name = CStringUtils::ToLower(ExpandVariables(configuredName));
  if (name.empty()) return nullptr;

  const auto found = std::ranges::find_if(m_files, [&](const CLogFile& file) {
    return file.name == name || CStringUtils::EqualsNoCase(file.path, name);
  });
  return found != m_files.end() ? &*found : &m_files.emplace_back(CLogFile{.name = name, .path = name});
}

void CRegValuesBlock::UpdatePerFileFilter() {
  DWORD categories = 0;
  DWORD infoDetailLevel = 0;
  for (const auto& [sourceFile, config] : m_perFile) {
    categories |= config.categories;
    infoDetailLevel = std::max(infoDetailLevel, config.infoDetailLevel);
  }
  m_perFileFilter.Set(categories, infoDetailLevel);
}

}  // namespace RkLogging
