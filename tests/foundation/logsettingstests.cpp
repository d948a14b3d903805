#include "tests/foundation/logfixture.h"

namespace {

using namespace RkLogging;
using Support::CLogCapture;

using LogSettings = CLogFixture;

// An allocation stands for the formatting and the name parsing that would need it.
TEST_F(LogSettings, CostNoAllocationOrSystemCallBetweenPollsWhileLoggingIsOff) {
  int calls = 0;
  const auto counted = [&](auto real, auto... arguments) { return ++calls, real(arguments...); };
  auto registry = SIM_REDIRECT(nullptr, RegOpenKeyExW, counted);
  auto waits = SIM_REDIRECT(nullptr, WaitForSingleObject, counted);
  auto allocations = SIM_REDIRECT(nullptr, malloc, counted);
  const auto callsOfAScope = [&] {
    calls = 0;
    {
      CFunctionTrace trace(&m_first, nullptr, "A::CJob::Run", 1, S_OK, false, L"%s", L"argument");
      trace.Detail(1, L"unseen %d", 1);
      trace.Error(L"unseen %s", L"error");
      trace.Return(E_FAIL);
    }
    return calls;
  };

  EXPECT_GT(callsOfAScope(), 0);
  EXPECT_EQ(callsOfAScope(), 0);

  // An empty key switches no category on, but does change what a poll finds.
  Set(BaseKey(), L"Unrelated", 1);
  LetTimePass(kPollPeriodMs + 1);
  EXPECT_GT(callsOfAScope(), 0);
  EXPECT_EQ(callsOfAScope(), 0);
}

TEST_F(LogSettings, ReachEveryManagerWithinThePollPeriod) {
  Set(BaseKey(), L"LogParmsPollTime", 600);
  const auto logBoth = [&](int round) {
    m_first.Log(nullptr, LogFlag::kError, L"first %d", round);
    m_second.Log(nullptr, LogFlag::kError, L"second %d", round);
  };
  logBoth(1);

  const CLogCapture log;
  LetTimePass(300'000);
  logBoth(2);
  LetTimePass(300'001);
  logBoth(3);

  EXPECT_EQ(log.Text(), "(##) first 3\r\n(##) second 3\r\n");
}

TEST_F(LogSettings, OverrideEachOtherFromAllProgramsDownToOneSourceFile) {
  const CLogCapture log(LogFlag::kError);
  Set(ProgramKey(), L"LogCategories", LogFlag::kInfo);
  Set(ComponentKey(), L"LogInfoDetailLevel", 3);
  Set(ComponentKey(), L"LogOptions", L"of the wrong type");
  Set(ComponentKey() + L"\\ScanJob.cpp", L"LogCategories", LogFlag::kWarning);
  static constexpr CLogModule kScanJob("/src/scanservice/SCANJOB.cpp"), kOther("C:\\src\\other.cpp");

  for (const auto& [manager, module, name] : {std::tuple(&m_first, &kOther, L"component"),
                                              {&m_first, &kScanJob, L"file"},
                                              {&m_second, &kOther, L"program"}}) {
    CFunctionTrace trace(manager, module, "Run", 1);
    trace.Error(L"%s", name);
    trace.Warning(L"%s", name);
    trace.Detail(3, L"%s", name);
    trace.Detail(4, L"%s", name);
  }

  // The level bits count as categories that are always on, so the file's third level passes without a marker.
  EXPECT_EQ(log.Text(), "(I3) component\r\n(WN) file\r\nfile\r\n(I3) program\r\n(I4) program\r\n");
}

TEST_F(LogSettings, CreateTheComponentKeyWhenAsked) {
  Set(BaseKey(), L"LogCategories", LogFlag::kCreateComponentKey);
  m_first.Log(nullptr, LogFlag::kError, L"anything");

  RkUtils::UniqueRegKey key;
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, ComponentKey().c_str(), key.put()), ERROR_SUCCESS);
}

TEST_F(LogSettings, TakeAFileNameWithVariablesAndWithoutATerminator) {
  const CLogCapture log;
  SetEnvironmentVariableW(L"LOG_FOLDER", log.Folder().Path().c_str());
  const std::wstring name = L"%LOG_FOLDER%\\other.logGARBAGE";
  RkUtils::UniqueRegKey key;
  RegCreateKeyW(HKEY_CURRENT_USER, BaseKey().c_str(), key.put());
  RegSetValueExW(key.get(), L"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.data()),
                 name.find(L"GARBAGE") * sizeof(wchar_t));

  m_first.Log(nullptr, LogFlag::kError, L"here");
  EXPECT_EQ(CLogCapture::TextOf(log.Folder() / L"other.log"), "(##) here\r\n");
}

}  // namespace
