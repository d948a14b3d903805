/*
 * Checks the text that CLog2 writes to its log file and what LogSettings::ReadConfig makes of
 * stored settings. Where a log is written, the test builds a CToolkitLogCapture first, changes
 * settings through it if need be, then builds the CLog2 under the capture's name and reads the
 * file back through the capture. RunMethods gives two tests the same nested calls at different log
 * levels, and DumpOf does the whole round for one record dump. Steady strips the varying parts so
 * that texts can be compared exactly.
 */
#include <gmock/gmock.h>

#include <regex>

#include "driver/toolkitlog/hresult2.h"
#include "driver/toolkitlog/lockableresource.h"
#include "foundation/utils/pathutils.h"
#include "sim/system/importredirect.h"
#include "tests/support/toolkitlogcapture.h"

namespace {

using Support::CToolkitLogCapture;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Without what differs from run to run. A prefix of the wrong form stays, and so fails the comparison.
std::string Steady(const std::string& text) {
  // Removes the time, tick, process and thread prefix, the digits right before "ms", and carriage
  // returns. The lookahead leaves the unit in place, so "Elapsed: 12ms" becomes "Elapsed: ms".
  const std::regex varying(
      R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} \d{10}  \[P:\d+\] \[T:\d+\] |\d+(?=ms)|\r)");
  return std::regex_replace(text, varying, "");
}

// The nesting in the log comes from object lifetime. The named outer object lives until the
// function returns, so its closing line is last; the others are temporaries that end with their
// own statement, so each closes before the next opens.
void RunMethods(CLog2& log) {
  ULONG errorCode = CERR_NONE;
  CHRESULT2 outer(&log, L"Outer", 0xAB, &errorCode);
  // The argument must come out as "100%d", which shows that it is not used as a format a second
  // time. The euro sign ends up as a question mark in the file.
  log.Logf(L"%s \u20AC", L"100%d");
  // S_FALSE is 1, not zero, so the closing line calls it an ERROR at the normal level, yet it is
  // no failure and the error level leaves it out.
  CHRESULT2(&log, L"Plain", 0, nullptr, 0, L"7").Return(S_FALSE);
  ULONG strangeCode = 999;
  CHRESULT2(&log, L"Strange", 1, &strangeCode).Return(HRESULT(0x8004000A));
  // Here the HRESULT stays 0 and the error code alone tells of trouble. That is enough for the
  // closing line to appear at the error level. Session 0 leaves the SessionID out of both lines.
  ULONG emptyFeeder = CERR_ADF_EMPTY;
  CHRESULT2(&log, L"Sessionless", 0, &emptyFeeder);
}

TEST(ToolkitLog, FramesEachMethodWithItsResult) {
  const CToolkitLogCapture capture;
  CLog2 log(capture.Name());
  RunMethods(log);

  // The header is matched from both ends, because the path between "Process: " and the program's
  // name depends on where the tests run.
  EXPECT_THAT(Steady(capture.Text()), testing::StartsWith("Process: "));
  EXPECT_THAT(Steady(capture.Text()),
              EndsWith("driver_tests.exe, Version: \n"
                       "  <Date>      <time>    <logtick>     <PID>     <TID>  <log message>\n"
                       "+++Outer: SessionID=0xab\n"
                       "   100%d ?\n"
                       "   +++Plain(7): \n"
                       "   ---Plain: ERROR: hr=0x1, Elapsed: ms\n"
                       "   +++Strange: SessionID=0x1\n"
                       "   ---Strange: SessionID=0x: 1ERROR: hr=0x8004000a (CORVANE_E_BDK_REDISCOVERY), "
                       "CorvaneError=error string not defined (999), Elapsed: ms\n"
                       "   +++Sessionless: \n"
                       "   ---Sessionless: hr=0x0, extended error=(101), Elapsed: ms\n"
                       "---Outer: SessionID=0x: abhr=0x0, CorvaneError=none (0), Elapsed: ms\n"));
}

TEST(ToolkitLog, ShowsOnlyFailuresAtTheErrorLevel) {
  const CToolkitLogCapture capture(Support::UniqueName(L"log"), CLog2::kError | CLog2::kText);
  CLog2 log(capture.Name());
  RunMethods(log);

  EXPECT_THAT(capture.Text(),
              AllOf(HasSubstr("---Strange"), HasSubstr("---Sessionless"), Not(HasSubstr("+++")),
                    Not(HasSubstr("---Plain")), Not(HasSubstr("---Outer")), Not(HasSubstr("100%"))));
}

TEST(ToolkitLog, RollsIntoNumberedCopiesWithoutLosingALine) {
  const CToolkitLogCapture capture(Support::UniqueName(L"log"), CLog2::kNormal | CLog2::kText);
  capture.Set(L"LogSizeKB", 1);
  capture.Set(L"LogRollCount", 2);
  CLog2 log(capture.Name());
  for (int line = 1; line <= 3 * 102 + 1; ++line) log.Logf(L"line %d", line);

  const auto copy = [&](const wchar_t* suffix) {
    return Steady(Support::ReadBytes(capture.Path() + suffix));
  };
  EXPECT_EQ(copy(L""), "line 307\n");
  EXPECT_THAT(copy(L".1"), testing::StartsWith("line 205\n"));
  EXPECT_THAT(copy(L".2"), HasSubstr("line 204\n\nTime To Roll!! RollSize= 1024 , Current Log Size= "));
  // With a roll count of 2, nothing is kept under a third suffix.
  EXPECT_EQ(copy(L".3"), "");
}

TEST(ToolkitLog, WaitsOnlyOnceForAProcessThatNeverGivesUpTheFile) {
  const CToolkitLogCapture capture;
  CLog2 log(capture.Name());
  const CLockableResource deadHolder(capture.Path(), 0);
  int longWaits = 0;
  // The real wait is made with a timeout of 0, so the test never sits one out. A wait counts as
  // long if the caller was ready to wait and the handle was not free.
  auto waits = SIM_REDIRECT(nullptr, WaitForSingleObject, [&](auto real, HANDLE handle, DWORD timeout) {
    const DWORD result = real(handle, 0);
    longWaits += result == WAIT_TIMEOUT && timeout > 0;
    return result;
  });

  // The first line may spend a wait on the lock, but the second must not spend another. Both lines
  // still have to reach the file.
  for (const auto* text : {L"one", L"two"}) log.Log(text);
  EXPECT_EQ(longWaits, 1);
  EXPECT_THAT(Steady(capture.Text()), EndsWith("one\ntwo\n"));
}

TEST(ToolkitLog, LimitsWhatItsKeySaysAndTakesAFileNameWithoutATerminator) {
  const CToolkitLogCapture capture;
  capture.Set(L"LogSizeKB", 10241);
  capture.Set(L"LogRollCount", 6);
  // Two UTF-16 characters packed into one number: in little-endian order its four bytes read "ab",
  // with no zero behind them. The reader has to end the string by the size of the value.
  capture.Set(L"LogFile", L'a' | L'b' << 16);
  const LogSettings settings = LogSettings::ReadConfig(capture.Name(), 0);

  // Each number was set one above its limit, 10241 and 6, and comes back as the limit itself.
  EXPECT_EQ(std::pair(settings.sizeKB, settings.rollCount), std::pair(DWORD{10240}, DWORD{5}));
  EXPECT_EQ(settings.file, L"ab");
}

TEST(ToolkitLog, LetsGoOfItsFileBetweenLinesInLegacyModeAndCanTellTheDebuggerToo) {
  const CToolkitLogCapture capture;
  capture.Set(L"LegacyMode", 1);
  capture.Set(L"LogDestination", LogSettings::kToFile | LogSettings::kToDebugger);
  CLog2 log(capture.Name());
  std::wstring debugger;
  auto listening =
      SIM_REDIRECT(nullptr, OutputDebugStringW, [&](auto, const wchar_t* text) { debugger += text; });

  // Windows refuses to delete a file that is held open without delete sharing, so success here
  // shows that the log keeps no such handle. The line that follows must then create the file anew,
  // which is why no header precedes it.
  ASSERT_TRUE(DeleteFileW(capture.Path().c_str()));
  log.Log(L"text");
  EXPECT_EQ(Steady(capture.Text()), "text\n");
  EXPECT_TRUE(debugger.ends_with(L"] text\n"));
}

TEST(ToolkitLog, TakesItsSettingsFromAFileWhenThereIsNoKey) {
  const std::wstring name = Support::UniqueName(L"log");
  // The settings file lies beside the executable and bears the log's name, so a unique name keeps
  // it apart from other tests.
  const std::wstring path = RkUtils::CPathUtils::GetPathOfExecutable() + L'\\' + name + L".config";
  Support::WriteBytes(
      path,
      "LogEnabled 1 LogLevel 90000042\r\nLogSizeKB 100\r\nLogFile   C:\\My Logs\\toolkit.log\r\n"
      "LogRollCount 10 Unknown LogDestination 3");
  const LogSettings settings = LogSettings::ReadConfig(name, 0);
  DeleteFileW(path.c_str());

  // Level and size are read as hexadecimal: "100" gives 0x100, which is 256. The roll count of 10
  // exceeds the 5 allowed to the key, and the destination after the unknown word stays 0 instead
  // of becoming 3.
  EXPECT_EQ(
      std::tuple(settings.enabled, settings.level, settings.sizeKB, settings.rollCount, settings.destination),
      std::tuple(1u, 0x90000042u, 0x100u, 10u, 0u));
  // The name runs to the end of its line, so the space in "My Logs" does not cut it short.
  EXPECT_EQ(settings.file, L"C:\\My Logs\\toolkit.log");
}

// Builds a fresh capture and log for each call, so a result holds one dump and nothing from an
// earlier one.
template <class Write>
std::string DumpOf(Write write) {
  const CToolkitLogCapture capture(Support::UniqueName(L"log"), CLog2::kNormal | CLog2::kDumps);
  CLog2 log(capture.Name());
  write(log);
  return Steady(capture.Text());
}

TEST(RecordDumps, SpellOutWhatTheHostAskedFor) {
  SCANNER_PARAMETERS scan{};
  scan.dwWidth = 2550;
  scan.dwScanMode = C_MODE_ACD_COLOR;
  // Values without a name, such as this 7 and the grey channel 0x40, must be printed as unknown
  // along with their number.
  scan.byACDmapping = 7;
  scan.dwScanOptions = C_SHARPSMOOTH | C_TONEMAP_PARAMETERS | C_QUALITY;
  // Gamma is held in thousandths, so 2200 prints as 2.2. The sharpening level is a signed byte, so
  // 0xFE prints as -2.
  scan.tonemap.wGamma = 2200;
  scan.cSharpSmoothLevel = 0xFE;
  scan.wGreyChannel = 0x40;
  scan.wScanMethod = C_METHOD_ADF;

  EXPECT_EQ(
      DumpOf([&](CLog2& log) { log.DumpScannerParameters(&scan); }),
      " << SCANNER PARAMETERS >>> \nPixelLeft = 0\nPixelTop = 0\nPixelWidth = 2550\nPixelLength = 0\n"
      "PageWidth = 0\nPageHeight = 0\n"
      "Scan Mode = ACD_COLOR (ACD sensitivity = 0, Mapping =  unknown mapping value 7)\n"
      "Scan Options = \n   C_QUALITY\n   C_TONEMAP_PARAMETERS:\n      wGamma = 2.2\n      byBrightness = 0\n"
      "      byContrast = 0\n      wHighlight = 0\n      wShadow = 0\n"
      "   C_SHARPSMOOTH (cSharpSmoothLevel = -2)\n"
      "Bits Per Channel = 0\nX Resolution = 0\nY Resolution = 0\nGrey Channel = unknown type: 0x40\n"
      "Scan Method = ADF\nTop Edge Feed (default)\n");
}

TEST(RecordDumps, ShowOnlyTheCapabilitiesThatApply) {
  SCANNER_CAPABILITIES caps{};
  caps.dwScanOptionsSupported = C_PIXELCOORDINATES | C_SHARPSMOOTH;
  caps.wRawPixelOrder = 9;
  // The list of bit depths ends at the first zero, so one entry is printed although the array has
  // room for more.
  caps.byColorBitsPerChannel[0] = 8;

  EXPECT_THAT(
      DumpOf([&](CLog2& log) { log.DumpScannerCapabilities(&caps); }),
      AllOf(HasSubstr("Pixel Order = Unknown Type: 9\nPixel Packing = PLANAR\n"),
            HasSubstr("Scan Options Supported = | C_PIXELCOORDINATES | C_SHARPSMOOTH \n"),
            HasSubstr("Supported Color Bits per pixel = 8, \n"),
            EndsWith("Entry = 0\nCan Sharpen = FALSE\nCan Smooth = FALSE\nSharp/Smooth default = 0\n")));
}

// Every byte of the record becomes 0x3F, which is 63, so no text has a terminator and no list a
// closing zero. A dump must stop at the array's own size: 16 characters for the model number, 8
// entries for the bit depths. Further parameters of a dump method receive their zero value.
TEST(RecordDumps, StayInsideRecordsWhoseArraysAreFull) {
  const auto dumpFull =
      []<class Record, class... Rest>(void (CLog2::*dump)(const Record*, Rest...) noexcept) {
        Record record;
        memset(&record, '?', sizeof(record));
        return DumpOf([&](CLog2& log) { (log.*dump)(&record, Rest{}...); });
      };
  const std::string model = "Number = " + std::string(16, '?') + '\n';

  EXPECT_THAT(dumpFull(&CLog2::DumpScannerCapabilities), HasSubstr(model));
  EXPECT_THAT(dumpFull(&CLog2::DumpAdfCapabilities), HasSubstr("pixel = 63, 63, 63, 63, 63, 63, 63, 63, \n"));
  EXPECT_THAT(dumpFull(&CLog2::DumpAdf2Capabilities), AllOf(HasSubstr(model), HasSubstr("(300 dpi)= ")));
  EXPECT_THAT(dumpFull(&CLog2::DumpAdf3Capabilities), HasSubstr("type: C_STATE_CHANGEABLE | C_SW_CONTROL\n"));
  EXPECT_THAT(dumpFull(&CLog2::DumpCompressionCapabilities),
              EndsWith("=  | C_COMPRESS_YCC | C_COMPRESS_JPEG | C_COMPRESS_PNG\n"));
  const std::string resolutions = dumpFull(&CLog2::DumpResCcdCapabilities);
  // The count field is overwritten too and claims far more than 30 entries. The brackets must
  // still come to 2 * (30 + 1) = 62.
  EXPECT_EQ(std::ranges::count(resolutions, '['), 2 * (30 + 1));
}

}  // namespace
