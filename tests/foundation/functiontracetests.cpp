#include <comdef.h>

#include <regex>

#include "foundation/utils/os/win32exception.h"
#include "tests/foundation/logfixture.h"

RK_LOG_MODULE(IOUSB);

namespace Outer {
namespace {

constexpr RkUtils::NamedFormat<int> kNamed = L"named %d";

template <class T, class U>
struct CTraced {
  static std::pair<T, U> Run(const std::wstring& name) {
    RK_TRACE_ARGS(trace, L"name %s", name);
    trace.Warning(L"%S %s %I64d", "narrow", std::wstring_view(name).substr(0, 2), 1LL << 40);
    trace.Warning(kNamed, 7);
    return {};
  }
  static constexpr int kWarningLine = __LINE__ - 4;
};

}  // namespace
}  // namespace Outer

namespace {

using namespace RkLogging;
using RkUtils::CWin32Exception;
using testing::HasSubstr;
using testing::StartsWith;

using FunctionTrace = CLogFixture;

TEST_F(FunctionTrace, NamesItsFunctionAndTheLineOfEachMessage) {
  const Support::CLogCapture log(kScopes | LogFlag::kArguments | LogFlag::kWarning, LogOption::kTickAndLine);
  LetTimePass(2 * kPollPeriodMs);
  using Traced = Outer::CTraced<int, char>;
  Traced::Run(L"100%s");

  EXPECT_THAT(log.Text(), HasSubstr(": (->) (IP) CTraced::Run, name 100%s\r\n"));
  EXPECT_THAT(log.Text(),
              HasSubstr(" 00" + std::to_string(Traced::kWarningLine) + ": (WN) narrow 10 1099511627776\r\n"));
  // A format kept in a constant gives the line of its call, like any other.
  EXPECT_THAT(log.Text(), HasSubstr(" 00" + std::to_string(Traced::kWarningLine + 1) + ": (WN) named 7\r\n"));
  EXPECT_THAT(log.Text(), HasSubstr("       (<-) CTraced::Run\r\n"));
}

TEST_F(FunctionTrace, IndentsNestedScopesAcrossManagersAndReportsFailures) {
  const Support::CLogCapture log(kScopes | LogFlag::kError, LogOption::kIndent);
  {
    CFunctionTrace outer(&m_first, nullptr, "A::COuter::Run", 1);
    CFunctionTrace(&m_second, nullptr, "Inner", 2).Fail(E_ACCESSDENIED, L"refused");
    CFunctionTrace(nullptr, nullptr, "Silent", 3).Error(L"unheard");
  }

  EXPECT_THAT(log.Text(), StartsWith("(->) COuter::Run\r\n"
                                     "(->)   Inner\r\n"
                                     "(##)     refused\r\n"
                                     "(<-)   Inner\r\n"
                                     "(**)   [Err: 0x80070005] Access"));
  EXPECT_THAT(log.Text(), testing::EndsWith("\r\n(<-) COuter::Run\r\n"));
  EXPECT_THAT(log.Text(), Not(HasSubstr("unheard")));
}

TEST_F(FunctionTrace, IndentsNoDeeperForEveryScopeWhenExitsAreNotWritten) {
  const Support::CLogCapture log(LogFlag::kEntry, LogOption::kIndent);
  for (int round = 0; round < 2; ++round) {
    CFunctionTrace outer(&m_first, nullptr, "Outer", 1);
    CFunctionTrace inner(&m_second, nullptr, "Inner", 2);
  }

  EXPECT_EQ(log.Text(), "(->) Outer\r\n(->)   Inner\r\n(->) Outer\r\n(->)   Inner\r\n");
}

TEST_F(FunctionTrace, GivesWithItsResultTheLastErrorOfTheFunctionAndNotOfTheLog) {
  const Support::CLogCapture log(LogFlag::kResult | LogFlag::kExit);
  for (const DWORD lastError : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_SUCCESS}}) {
    CFunctionTrace trace(&m_first, nullptr, "Run", 1);
    trace.Return(E_ACCESSDENIED);
    SetLastError(lastError);
  }

  const std::regex expected(
      R"(\(<-\) Run\r\n\(\*\*\) \[Err: 0x80070005\] [^,\r]+, \[GLE: 0x00000002\] [^,\r]+\r\n)"
      R"(\(<-\) Run\r\n\(\*\*\) \[Err: 0x80070005\] [^,\r]+\r\n)");
  EXPECT_TRUE(std::regex_match(log.Text(), expected)) << log.Text();
}

TEST_F(FunctionTrace, ParsesNames) {
  const std::wstring longName(300, L'x');
  const std::wstring cases[][3] = {
      {L"A::CJob::Start", L"CJob", L"CJob::Start"},
      {L"A::CDoc<B::X<int>, B::Y>::Load", L"CDoc", L"CDoc::Load"},
      {L"Plain", L"", L"Plain"},
      {L"::Global", L"", L"Global"},
      {L"C<" + longName + L">::" + longName, L"C", L"C::" + longName.substr(0, 252)},
  };
  for (const auto& [fullName, expectedClass, expectedName] : cases) {
    std::wstring classPart, shortName;
    CFunctionTrace::ParseFunctionName(fullName, classPart, shortName);
    EXPECT_EQ(classPart, expectedClass);
    EXPECT_EQ(shortName, expectedName);
  }
}

TEST_F(FunctionTrace, TurnsWhatWasCaughtIntoAFailure) {
  const auto resultOf = [&](auto thrown) {
    CFunctionTrace trace(&m_first, nullptr, "Run", 1);
    try {
      throw thrown;
    } catch (...) {
      return trace.ReturnCaught(E_UNEXPECTED);
    }
  };
  EXPECT_EQ(resultOf(std::bad_alloc()), E_OUTOFMEMORY);
  EXPECT_EQ(resultOf(_com_error(E_POINTER)), E_POINTER);
  EXPECT_EQ(resultOf(_com_error(S_FALSE)), E_UNEXPECTED);
  EXPECT_EQ(resultOf(42), E_UNEXPECTED);
}

TEST_F(FunctionTrace, LosesOnlyTheLineWhoseArgumentIsABadPointer) {
  const Support::CLogCapture log;
  std::wstring debugger;
  auto listening =
      SIM_REDIRECT(nullptr, OutputDebugStringW, [&](auto, const wchar_t* text) { debugger += text; });
  const auto* bad = reinterpret_cast<const wchar_t*>(0x10);

  CFunctionTrace trace(&m_first, nullptr, "Run", 1);
  SetLastError(ERROR_BUSY);
  trace.Error(L"%s", bad);
  trace.LogString(LogFlag::kError, 2, {bad, 5}, true);
  trace.Error(L"still here");

  EXPECT_EQ(GetLastError(), DWORD{ERROR_BUSY});
  EXPECT_EQ(debugger,
            L"Exception Exit: InternalLogFormattedString (Access violation)\r\n"
            L"Exception Exit: InternalLogSimpleString (Access violation)\r\n");
  EXPECT_EQ(log.Text(), "(##) still here\r\n");
}

TEST_F(FunctionTrace, SaysWhenAFaultIsPassingThrough) {
  const Support::CLogCapture log(LogFlag::kExit);
  try {
    CFunctionTrace trace(&m_first, nullptr, "Run", 1);
    RkUtils::CallWithSeTranslation([] { *reinterpret_cast<volatile int*>(0x10000000000) = 1; });
    ADD_FAILURE();
  } catch (const RkUtils::CAccessViolation& fault) {
    EXPECT_TRUE(fault.IsWrite());
    EXPECT_EQ(fault.GetDataAddress(), 0x10000000000u);
  }

  EXPECT_EQ(log.Text(), "(<-) Run   *** UNHANDLED EXCEPTION PENDING ***\r\n");
  EXPECT_FALSE(CWin32Exception::IsAnyPending());
}

}  // namespace
