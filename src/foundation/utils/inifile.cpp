#include "foundation/utils/inifile.h"

#include "foundation/utils/format.h"
#include "foundation/utils/stringutils.h"

namespace RkUtils {
namespace {

// `read` fills a buffer and gives the count. It never says that a value was cut, only that the buffer is
// full.
template <class Char, class Read>
bool ReadWhole(std::basic_string<Char>& value, Read read) {
  constexpr DWORD kGrowth = 512;
  std::basic_string<Char> buffer;
  DWORD count = 0;
  do {
    buffer.assign(buffer.size() + kGrowth, Char{});
    count = read(buffer.data(), buffer.size());
  } while (count >= buffer.size() - 1);

  value = buffer.c_str();
  return count != 0;
}

std::string LowBytes(const std::wstring& text) {
  return {text.begin(), text.end()};
}

}  // namespace

bool CIniFile::SetFilePath(const std::wstring& path) {
  if (path.empty()) return false;
  m_path = path;
  return true;
}

bool CIniFile::GetStringA(const std::string& section, const std::string& key, std::string& value) const {
  return ReadWhole(value, [&](char* buffer, DWORD size) {
    return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, size, LowBytes(m_path).c_str());
  });
}

bool CIniFile::GetString(const std::wstring& section, const std::wstring& key, std::wstring& value) const {
  return ReadWhole(value, [&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, size, m_path.c_str());
  });
}

bool CIniFile::WriteStringA(const std::string& section, const std::string& key,
                            const std::string& value) const {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), LowBytes(m_path).c_str());
}

bool CIniFile::WriteString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& value) const {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), m_path.c_str());
}

bool CIniFile::GetStringIfPresent(const std::wstring& section, const std::wstring& key,
                                  std::wstring& value) const {
  std::wstring text;
  if (!GetString(section, key, text)) return false;
  value = std::move(text);
  return true;
}

bool CIniFile::WriteStringFromChars(const std::wstring& section, const std::wstring& key,
                                    const wchar_t* value) const {
  return value && WriteString(section, key, value);
}

bool CIniFile::GetInt(const std::wstring& section, const std::wstring& key, int& value) const {
  std::wstring text;
  if (!GetString(section, key, text)) return false;
  value = _wtoi(text.c_str());
  return value != 0 || text == L"0";
}

bool CIniFile::WriteInt(const std::wstring& section, const std::wstring& key, int value) const {
  return WriteString(section, key, Format(L"%d", value));
}

bool CIniFile::GetBool(const std::wstring& section, const std::wstring& key, bool& value) const {
  std::wstring text;
  if (!GetString(section, key, text)) return false;
  value = CStringUtils::EqualsNoCase(text, L"true");
  return true;
}

bool CIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) const {
  return WriteString(section, key, value ? L"true" : L"false");
}

bool CIniFile::DeleteKey(const std::wstring& section, const std::wstring& key) const {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, m_path.c_str());
}

}  // namespace RkUtils
