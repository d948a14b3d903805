#include "driver/toolkitlog/logsettings.h"

#include <algorithm>
#include <fstream>

#include "foundation/utils/format.h"
#include "foundation/utils/os/handle.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/os/registryapi.h"
#include "foundation/utils/stringutils.h"

namespace {

constexpr DWORD kMaxSizeKB = 10240;
constexpr DWORD kMaxRollCount = 5;

// Of any type, as long as it fits. Gives the size that was read.
DWORD ReadValue(HKEY key, const wchar_t* name, void* data, DWORD bytes) {
  const LSTATUS status = g_registryApi.RegQueryValueExW(key, name, nullptr, static_cast<BYTE*>(data), &bytes);
  return status == ERROR_SUCCESS ? bytes : 0;
}

DWORD ReadNumber(HKEY key, const wchar_t* name, DWORD otherwise) {
  DWORD value = 0;
  return ReadValue(key, name, &value, sizeof(value)) > 0 ? value : otherwise;
}

void ReadKey(HKEY key, LogSettings& settings) {
  settings.enabled = ReadNumber(key, L"LogEnabled", settings.enabled);
  settings.level = ReadNumber(key, L"LogLevel", settings.level);
  settings.destination = ReadNumber(key, L"LogDestination", settings.destination);
  settings.sizeKB = std::min(ReadNumber(key, L"LogSizeKB", settings.sizeKB), kMaxSizeKB);
  settings.rollCount = std::min(ReadNumber(key, L"LogRollCount", settings.rollCount), kMaxRollCount);
  settings.keepOpen = ReadNumber(key, L"LegacyMode", 0) == 0;

  wchar_t file[MAX_PATH / sizeof(wchar_t)];
  const DWORD bytes = ReadValue(key, L"LogFile", file, sizeof(file));
  settings.file.assign(file, wcsnlen(file, bytes / sizeof(wchar_t)));
}

std::wstring ReadRestOfLine(std::istream& stream) {
  std::string line;
  std::getline(stream, line);
  line.erase(0, line.find_first_not_of(' '));
  return RkUtils::CStringUtils::Widen(line.substr(0, MAX_PATH - 1), CP_ACP);
}

// The base that LogLevel or LogRollCount sets holds for the numbers after it. Files in use rely on that.
void ReadFile(const std::wstring& path, LogSettings& settings) {
  std::ifstream stream(path.c_str());
  for (std::string token; stream >> token;) {
    if (token == "LogEnabled") {
      stream >> settings.enabled;
    } else if (token == "LogDestination") {
      stream >> settings.destination;
    } else if (token == "LogLevel") {
      stream >> std::hex >> settings.level;
    } else if (token == "LogRollCount") {
      stream >> std::dec >> settings.rollCount;
    } else if (token == "LogSizeKB") {
      stream >> settings.sizeKB;
    } else if (token == "LogFile") {
      settings.file = ReadRestOfLine(stream);
    } else {
      break;
    }
  }
}

}  // namespace

LogSettings LogSettings::ReadConfig(const std::wstring& logName, DWORD defaultLevel) {
  LogSettings settings{.level = defaultLevel};
  if (logName.empty()) return settings;

  const std::wstring keyPath = RkUtils::Format(L"Software\\Marrow-Fenn\\Lumora\\Corvane\\%s", logName);
  RkUtils::UniqueRegKey key;
  if (g_registryApi.RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), KEY_QUERY_VALUE, key.put()) ==
      ERROR_SUCCESS) {
    ReadKey(key.get(), settings);
  } else {
    const std::wstring program = RkUtils::ModulePath(nullptr);
    ReadFile(program.substr(0, program.rfind(L'\\') + 1) + RkUtils::Format(L"%s.config", logName), settings);
  }
  return settings;
}
