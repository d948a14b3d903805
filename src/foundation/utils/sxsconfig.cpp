#include "foundation/utils/sxsconfig.h"

#include <optional>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/shellapi.h"
#include "foundation/utils/os/sync.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/sxsconfigstate.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {

SxSInstallation g_sxsInstallation;

namespace {

// The folder `name` in the maker's folder below one of the shell's.
std::optional<std::wstring> MakerFolder(int shellFolder, const std::wstring& name) {
  wchar_t root[MAX_PATH] = {};
  if (g_shellApi.SHGetFolderPathW(nullptr, shellFolder, nullptr, SHGFP_TYPE_CURRENT, root) != S_OK) {
    return std::nullopt;
  }
  return CPathUtils::Combine(CPathUtils::Combine(root, L"Wz"), name);
}

}  // namespace

void CSxSConfig::SetSxSProductFolder(const std::wstring& name) {
  RK_TRACE(trace);
  if (name.empty()) return;
  const auto folder = MakerFolder(CSIDL_PROGRAM_FILES, name);
  if (!folder) return;

  const CAutoCriticalSection lock(g_sxsInstallation.lock);
  g_sxsInstallation.productFolder = *folder;
  trace.Info(L"CSxSConfig::SetSxSProductFolder, programfiles folder is %s", *folder);
}

std::wstring CSxSConfig::GetSxSProductFolder() {
  const CAutoCriticalSection lock(g_sxsInstallation.lock);
  std::wstring& folder = g_sxsInstallation.productFolder;
  if (folder.empty()) folder = CPathUtils::StripFilename(CPathUtils::GetPathOfExecutable());
  return folder;
}

CIniFile CSxSConfig::_GetIniFile() {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(g_sxsInstallation.lock);
  CIniFile& file = g_sxsInstallation.iniFile;
  if (file.GetFilePath().empty()) {
    const std::wstring path = CPathUtils::Combine(GetSxSProductFolder(), L"config.ini");
    if (!file.SetFilePath(path)) trace.Error(L"CSxSConfig failed to set ini file path to %s", path);
  }
  return file;
}

std::wstring CSxSConfig::GetUsbId() {
  const CAutoCriticalSection lock(g_sxsInstallation.lock);
  std::wstring& usbId = g_sxsInstallation.usbId;
  if (usbId.empty()) _GetIniFile().GetString(L"DeviceInfo", L"USBID", usbId);
  return usbId;
}

std::wstring CSxSConfig::GetDataFolder() {
  RK_TRACE(trace);
  const CAutoCriticalSection lock(g_sxsInstallation.lock);
  std::wstring& folder = g_sxsInstallation.dataFolder;
  if (!folder.empty() || _GetIniFile().GetString(L"Directories", L"DataFolder", folder)) return folder;

  if (const auto standard =
          MakerFolder(CSIDL_COMMON_APPDATA, CPathUtils::GetLastComponent(GetSxSProductFolder()))) {
    folder = *standard;
    trace.Info(L"CSxSConfig::SetSxSProductFolder, data folder is %s", folder);
  }
  return folder;
}

}  // namespace RkUtils
