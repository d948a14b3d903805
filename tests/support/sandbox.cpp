/*
 * Gives tests private names, folders and registry roots, plus helpers to fill and read them.
 * UniqueName is the base of the folders and roots, so processes running at once do not meet. The
 * registry helpers go through CreateKey, and they follow a CPrivateRegistry as soon as it has
 * redirected the root they are given.
 */
#include "tests/support/sandbox.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "foundation/utils/fileutils.h"
#include "foundation/utils/format.h"
#include "tests/support/childprocess.h"

namespace Support {
namespace {

// Reached through HKEY_USERS, which no test replaces.
constexpr wchar_t kPrivateKeys[] = L".Default\\Software\\CorvaneTests\\";

// Opens the key if it exists and creates it, with the keys above it, if not. A nonzero result is
// an error code.
RkUtils::UniqueRegKey CreateKey(HKEY root, const std::wstring& path) {
  RkUtils::UniqueRegKey key;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr)) {
    throw std::runtime_error("A registry key could not be created.");
  }
  return key;
}

void SetValue(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data,
              DWORD bytes) {
  if (RegSetValueExW(CreateKey(root, key).get(), name, 0, type, static_cast<const BYTE*>(data), bytes)) {
    throw std::runtime_error("A registry value could not be written.");
  }
}

}  // namespace

std::wstring UniqueName(std::wstring_view stem) {
  static std::atomic<unsigned> calls;
  // Process identifiers are used again, and a test that crashed leaves its names behind.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Process and time tell processes apart, and the counter tells calls within one process apart,
  // even when the clock has not moved on: stem-1a4-5f3c-1, then stem-1a4-5f3c-2.
  return RkUtils::Format(L"%s-%x-%x-%u", stem, GetCurrentProcessId(), now.dwLowDateTime, ++calls);
}

CTempFolder::CTempFolder() : m_path(std::filesystem::temp_directory_path() / UniqueName(L"corvane")) {
  std::filesystem::create_directories(m_path);
}

CTempFolder::~CTempFolder() {
  RkUtils::CFileUtils::DeleteFolderTree(m_path, true);
}

CPrivateRegistry::CPrivateRegistry(HKEY predefined)
    : m_predefined(predefined),
      m_path(kPrivateKeys + UniqueName(L"root")),
      m_key(CreateKey(HKEY_USERS, m_path)) {
  RegOverridePredefKey(m_predefined, m_key.get());
}

CPrivateRegistry::~CPrivateRegistry() {
  // The predefined key has to lead back to the real one before the private tree is deleted, or the
  // process would go on using a deleted key.
  RegOverridePredefKey(m_predefined, nullptr);
  RegDeleteTreeW(HKEY_USERS, m_path.c_str());
}

void SetNumber(HKEY root, const std::wstring& key, const wchar_t* name, DWORD value) {
  SetValue(root, key, name, REG_DWORD, &value, sizeof(value));
}

void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  // The size is in bytes and includes the terminating null: a value of two characters takes 6.
  SetValue(root, key, name, REG_SZ, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  // A stream that failed to open is at its end at once, which gives the empty string.
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!std::ofstream(path.c_str(), std::ios::binary).write(bytes.data(), bytes.size())) {
    throw std::runtime_error("A file could not be written.");
  }
}

// Wine cannot create a link, but it shows those of the system below it as reparse points.
void CreateFolderLink(const std::wstring& link, const std::wstring& target) {
  const auto unixName = reinterpret_cast<char* (*)(const wchar_t*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  // The presence of the Wine function picks the command. The argument order differs: ln takes the
  // target first, mklink the link. The loop below must see the link before this function returns,
  // because the destructor of maker kills the process.
  const CChildProcess maker(unixName ? RkUtils::Format(L"Z:\\bin\\ln -s \"%S\" \"%S\"",
                                                       unixName(target.c_str()), unixName(link.c_str()))
                                     : RkUtils::Format(L"cmd /c mklink /j \"%s\" \"%s\"", link, target));
  // Wine gives no handle to wait on for a program that is not a Windows one.
  while (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) SwitchToThread();
}

}  // namespace Support
