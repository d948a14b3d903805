/*
 * Tests reading and writing of an ini file, and how the product configuration is found and kept.
 * The ini tests work on a file in a temporary folder of their own. The configuration tests
 * redirect the shell's folder lookup into such a folder, write config files there, and then query
 * the static settings, where the order of setting and asking matters.
 */
#include <gtest/gtest.h>

#include "foundation/utils/os/shellapi.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/sxsconfig.h"
#include "sim/system/importredirect.h"
#include "tests/support/productconfiguration.h"
#include "tests/support/sandbox.h"

namespace {

using RkUtils::CPathUtils;
using RkUtils::CSxSConfig;

class IniFile : public testing::Test {
protected:
  IniFile() { m_file.SetFilePath(m_folder / L"config.ini"); }

  const Support::CTempFolder m_folder;
  RkUtils::CIniFile m_file;
};

TEST_F(IniFile, ReadsALongValueWholeAndTellsAMissingOne) {
  const std::string longValue(1023, 'v');
  ASSERT_TRUE(m_file.WriteStringA("s", "k", longValue));
  std::string narrow;
  std::wstring wide;
  EXPECT_TRUE(m_file.GetStringA("s", "k", narrow));
  EXPECT_TRUE(m_file.GetString(L"s", L"k", wide));
  EXPECT_EQ(narrow, longValue);

  // Both getters report a missing key with false, but GetStringIfPresent leaves the old text in
  // place, while GetString empties it.
  ASSERT_TRUE(m_file.DeleteKey(L"s", L"k"));
  EXPECT_FALSE(m_file.GetStringIfPresent(L"s", L"k", wide));
  EXPECT_EQ(wide, std::wstring(1023, L'v'));
  EXPECT_FALSE(m_file.GetString(L"s", L"k", wide));
  EXPECT_EQ(wide, L"");
}

TEST_F(IniFile, ConvertsNumbersAndTruthValues) {
  // A number may be followed by other text, as -12x gives -12, but 00 is refused. Only 1 and TRUE
  // are true here; other text reads as false and GetBool still returns true.
  constexpr struct {
    const wchar_t* text;
    bool isNumber;
    int number;
    bool truth;
  } kCases[] = {{L"0", true, 0, false},
                {L"00", false, 0, false},
                {L"-12x", true, -12, false},
                {L"1", true, 1, false},
                {L"TRUE", false, 0, true}};
  for (const auto& [text, isNumber, number, truth] : kCases) {
    m_file.WriteStringFromChars(L"s", L"k", text);
    // Both start with a wrong value, so a getter that leaves its target untouched is noticed. A
    // refused number must be set to 0.
    int readNumber = 99;
    bool readTruth = !truth;
    EXPECT_EQ(m_file.GetInt(L"s", L"k", readNumber), isNumber) << text;
    EXPECT_TRUE(m_file.GetBool(L"s", L"k", readTruth));
    EXPECT_EQ(std::pair(readNumber, readTruth), std::pair(number, truth)) << text;
  }

  m_file.WriteInt(L"t", L"n", -7);
  m_file.WriteBool(L"t", L"b", true);
  EXPECT_TRUE(Support::ReadBytes(m_file.GetFilePath()).ends_with("[t]\r\nn=-7\r\nb=true\r\n"));
}

// The configuration is settled once in a process, so each of these tests starts it over.
class ProductConfiguration : public testing::Test {
protected:
  // Replaces a plain C function and so has no object to work on, which is why the root is reached
  // through a static pointer. Every folder but the program files maps to data.
  static HRESULT ShellFolder(HWND, int folder, HANDLE, DWORD, wchar_t* path) {
    wcscpy(path, (*s_root / (folder == CSIDL_PROGRAM_FILES ? L"programs" : L"data")).c_str());
    return S_OK;
  }

  ProductConfiguration() { s_root = &m_root; }

  static inline const Support::CTempFolder* s_root;
  const Support::CFreshProductConfiguration m_configuration;
  const Support::CTempFolder m_root;
  // Declared last, so the redirection is removed before the folder it points into is deleted.
  const Sim::CImportRedirect m_shell = SIM_REPLACE(nullptr, SHGetFolderPathW, &ShellFolder);
};

TEST_F(ProductConfiguration, ComesFromTheFirstProductFolderThatIsAskedAbout) {
  Support::WriteBytes(m_root / L"programs\\Wz\\One\\config.ini", "[DeviceInfo]\nUSBID=Vid_1\n");
  Support::WriteBytes(m_root / L"programs\\Wz\\Two\\config.ini", "[Directories]\nDataFolder=D:\\two\n");
  CSxSConfig::SetSxSProductFolder(L"One");
  EXPECT_EQ(CSxSConfig::GetUsbId(), L"Vid_1");

  // The name of the data folder follows the new product, but its config file is no longer read:
  // the result is the default path under data, not D:\two.
  CSxSConfig::SetSxSProductFolder(L"Two");
  EXPECT_EQ(CPathUtils::GetRookvaleDataDirectory(), m_root / L"data\\Wz\\Two");
  EXPECT_TRUE(CPathUtils::DirectoryExists(m_root / L"data\\Wz\\Two"));
}

TEST_F(ProductConfiguration, TakesTheDataFolderAsItIsWritten) {
  EXPECT_EQ(CSxSConfig::GetSxSProductFolder(), CPathUtils::StripFilename(CPathUtils::GetPathOfExecutable()));

  Support::WriteBytes(m_root / L"programs\\Wz\\One\\config.ini", "[Directories]\nDataFolder=%X%\\one\n");
  CSxSConfig::SetSxSProductFolder(L"One");
  // An empty name does not displace One, whose file is still the one read below. The percent signs
  // come back unexpanded.
  CSxSConfig::SetSxSProductFolder(L"");
  EXPECT_EQ(CSxSConfig::GetDataFolder(), L"%X%\\one");
  EXPECT_EQ(CSxSConfig::GetUsbId(), L"");
}

}  // namespace
