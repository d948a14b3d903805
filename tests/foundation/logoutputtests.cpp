#include <filesystem>
#include <regex>

#include "foundation/utils/fileversioninfo.h"
#include "tests/foundation/logfixture.h"

namespace {

using namespace RkLogging;
using Support::CLogCapture;
using testing::EndsWith;
using testing::HasSubstr;

using LogOutput = CLogFixture;

MATCHER_P(IsLike, pattern, "") {
  return std::regex_match(arg, std::regex(pattern));
}

TEST_F(LogOutput, PutsThePrefixFieldsAndMarkersInOrder) {
  using namespace LogOption;
  const std::pair<DWORD, const char*> cases[] = {
      {kDate | kTime, R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )"},
      {kDate | kTime | kCompactTime | kTickAndLine, R"(\d{14}:\d{10} {7})"},
      {kElapsed | kProcessId | kThreadId, R"(\(\d{6,} ms\) \[\d+\] \{tid: 0x[0-9A-F]{4,}\} )"},
  };
  for (const auto& [options, prefix] : cases) {
    const CLogCapture log(0xFFFF, options);
    CLogManager(L"Fresh").Log(nullptr, 0x32F2 | LogFlag::kLock, L"text");
    EXPECT_THAT(log.Text(),
                IsLike(prefix + std::string(R"(\(EX\) \(##\) \(WN\) \(I2\) \(DB\) \(M3\) text\r\n)")));
  }
}

TEST_F(LogOutput, StartsAFileWithOneHeaderHoweverOftenItPolls) {
  const CLogCapture log(LogFlag::kHeader | LogFlag::kExit, LogOption::kTruncate | LogOption::kDuration);
  Support::WriteBytes(log.Path(), "an earlier run");
  Set(BaseKey(), L"LogFileName", log.Folder() / L".\\scan.log");
  for (int round = 0; round < 2; ++round) {
    CFunctionTrace(&m_first, nullptr, "Run", 1);
    LetTimePass(2 * kPollPeriodMs);
  }

  EXPECT_THAT(log.Text(), IsLike(R"(\(\+\+\) Module File Name: .*foundation_tests.exe \(\d+ bytes\)\r\n)"
                                 R"(\(\+\+\)     Command Line: .*\r\n)"
                                 R"(\(\+\+\)     File Version: <no version info>\r\n)"
                                 R"(\(\+\+\)       Process ID: \[\d+\] \r\n)"
                                 R"(\(\+\+\)         Built on: date Time\r\n)"
                                 R"(\(\+\+\)    Log File Name: <.*\w\\scan.log>\r\n)"
                                 R"((\(<-\) Run \(Dur: \d+ us\) \r\n){2})"));
}

TEST_F(LogOutput, StopsEveryManagerAtTheSizeLimit) {
  const CLogCapture log(LogFlag::kError, 1);
  m_first.Log(nullptr, LogFlag::kError, L"%s", std::wstring(600, L'x'));
  m_second.Log(nullptr, LogFlag::kError, L"too late");

  EXPECT_THAT(log.Text(),
              EndsWith("x\r\n*** FILE SIZE LIMIT REACHED, LOGGING DISABLED FOR First MODULE ***"));
}

TEST_F(LogOutput, GoesOnInANewTemporaryFileAtTheSizeLimit) {
  const CLogCapture log(LogFlag::kError, 1 | LogOption::kTruncate | LogOption::kTemporaryFile);
  m_first.Log(nullptr, LogFlag::kError, L"%s", std::wstring(600, L'x'));
  m_first.Log(nullptr, LogFlag::kError, L"one");
  LetTimePass(2 * kPollPeriodMs);
  m_first.Log(nullptr, LogFlag::kError, L"two");

  std::vector<std::string> texts;
  for (const auto& file : std::filesystem::directory_iterator(log.Folder().Path())) {
    texts.push_back(CLogCapture::TextOf(file.path()));
  }
  EXPECT_THAT(texts, testing::UnorderedElementsAre(HasSubstr("LIMIT REACHED"), "(##) one\r\n(##) two\r\n"));
}

TEST_F(LogOutput, MakesNoFileForEachLineWhenTheHeaderAloneReachesTheLimit) {
  using namespace LogOption;
  const CLogCapture log(LogFlag::kError | LogFlag::kHeader,
                        1 | kTruncate | kTemporaryFile | kDate | kTime | kTickAndLine | kElapsed | kThreadId);
  for (int line = 0; line < 3; ++line) m_first.Log(nullptr, LogFlag::kError, L"text");

  EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(log.Folder().Path())), 1);
}

TEST_F(LogOutput, QueuesTheLatestLinesWhileTheFileCannotBeOpened) {
  const CLogCapture log;
  std::wstring debugger;
  auto listening =
      SIM_REDIRECT(nullptr, OutputDebugStringW, [&](auto, const wchar_t* text) { debugger += text; });
  {
    auto pauses =
        SIM_REDIRECT(nullptr, Sleep, [](auto, DWORD milliseconds) { LetTimePass(5 * milliseconds); });
    const RkUtils::UniqueHandle held(
        CreateFileW(log.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    for (int line = 0; line <= 1000; ++line) m_first.Log(nullptr, LogFlag::kError, L"%d", line);
  }
  m_first.Log(nullptr, LogFlag::kError, L"free");

  EXPECT_THAT(log.Text(), testing::StartsWith("--- Queued Lines Start ---\r\n(##) 1\r\n(##) 2\r\n"));
  EXPECT_THAT(log.Text(), EndsWith("(##) 1000\r\n--- Queued Lines End ---\r\n(##) free\r\n"));
  EXPECT_TRUE(debugger.starts_with(L"Unable to open log file:\r\n<"));
  EXPECT_NE(debugger.find(L">\r\n[Err: 0x00000020] "), debugger.npos);
}

TEST(FileVersionInfo, ReadsAVersionResourceWhereThereIsOne) {
  const RkUtils::CFileVersionInfo system(L"kernel32.dll");
  ASSERT_TRUE(system.GetFixedInfo());
  const auto major = std::to_wstring(HIWORD(system.GetFixedInfo()->dwFileVersionMS));
  EXPECT_TRUE(system.GetFileVersion().value_or(L"").starts_with(major + L'.'));
  EXPECT_FALSE(system.GetStringValue(L"NoSuchValue"));

  EXPECT_FALSE(RkUtils::CFileVersionInfo(L"no such file").GetProductName());
  EXPECT_FALSE(RkUtils::CFileVersionInfo(nullptr).GetFixedInfo());
}

}  // namespace
