#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/utils/os/handle.h"

// What keeps tests that run side by side out of each other's way. Every test process also starts with an
// empty HKEY_CURRENT_USER of its own.
namespace Support {

// `stem` made unique among all running tests and all calls: for pipes, kernel objects, keys and folders.
std::wstring UniqueName(std::wstring_view stem);

// A new, empty folder that is removed with all it holds.
class CTempFolder {
public:
  CTempFolder();
  ~CTempFolder();

  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::wstring& Path() const { return m_path; }
  std::wstring operator/(std::wstring_view name) const { return m_path + L'\\' + std::wstring(name); }

private:
  std::wstring m_path;
};

// Puts an empty key in the place of a predefined one, for the whole process and every DLL in it.
class CPrivateRegistry {
public:
  explicit CPrivateRegistry(HKEY predefined);
  ~CPrivateRegistry();

private:
  const HKEY m_predefined;
  const std::wstring m_path;
  RkUtils::UniqueRegKey m_key;
};

// Both create the key when it is missing.
void SetNumber(HKEY root, const std::wstring& key, const wchar_t* name, DWORD value);
void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value);

// Empty for a file that is not there.
std::string ReadBytes(const std::wstring& path);
// Creates the folders on the way.
void WriteBytes(const std::wstring& path, std::string_view bytes);
// Makes `link` a reparse point that leads to the folder `target`.
void CreateFolderLink(const std::wstring& link, const std::wstring& target);

}  // namespace Support
