#pragma once

#include <string>

namespace RkUtils {

// Reads and writes the values of one INI file. A missing value and an empty one are the same: the read
// answers false. The owner serialises SetFilePath with the other calls.
class CIniFile {
public:
  // Refuses an empty path.
  bool SetFilePath(const std::wstring& path);
  std::wstring GetFilePath() const { return m_path; }

  bool GetStringA(const std::string& section, const std::string& key, std::string& value) const;
  bool GetString(const std::wstring& section, const std::wstring& key, std::wstring& value) const;
  bool WriteStringA(const std::string& section, const std::string& key, const std::string& value) const;
  bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const;
  // Leaves `value` as it is when it answers false.
  bool GetStringIfPresent(const std::wstring& section, const std::wstring& key, std::wstring& value) const;
  bool WriteStringFromChars(const std::wstring& section, const std::wstring& key, const wchar_t* value) const;
  bool GetInt(const std::wstring& section, const std::wstring& key, int& value) const;
  bool WriteInt(const std::wstring& section, const std::wstring& key, int value) const;
  bool GetBool(const std::wstring& section, const std::wstring& key, bool& value) const;
  bool WriteBool(const std::wstring& section, const std::wstring& key, bool value) const;
  bool DeleteKey(const std::wstring& section, const std::wstring& key) const;

private:
  std::wstring m_path;
};

}  // namespace RkUtils
