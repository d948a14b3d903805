#include <gtest/gtest.h>

#include "foundation/utils/format.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/stringutils.h"

namespace {

using RkUtils::CPathUtils;
using RkUtils::CStringUtils;
using RkUtils::FormatDetail::Kind;
using RkUtils::FormatDetail::Matches;

static_assert(Matches(L"%s is 100%% %-8.3S, %I64d", {Kind::WideText, Kind::NarrowText, Kind::Int64}));
static_assert(!Matches(L"%s", {Kind::NarrowText}) && !Matches(L"%s", {Kind::Int32}) &&
              !Matches(L"%I64d", {Kind::Int32}));
static_assert(!Matches(L"%d %d", {Kind::Int32}) && !Matches(L"", {Kind::Int32}) &&
              !Matches(L"%n", {Kind::Pointer}));

TEST(StringUtils, RecognisesIPv6Literals) {
  for (const auto* text :
       {L"::", L"::1", L"1:2:3:4:5:6:7:aBcF", L"::ffff:10.0.0.1", L"fe80::1%12", L"fe80::/64", L"::1%"}) {
    EXPECT_TRUE(CStringUtils::IsIPv6Literal(text)) << text;
  }
  for (const auto* text : {L"", L"a:80", L"1:2:3:4:5:6:7:8:9", L"1::2::3", L"::ffff:10.0.1", L"::1..2.3",
                           L"fe80::1%eth0", L"10.0.0.1", L"fg::1"}) {
    EXPECT_FALSE(CStringUtils::IsIPv6Literal(text)) << text;
  }
}

TEST(StringUtils, ReplacesFromLeftToRightWithoutOverlap) {
  EXPECT_EQ(CStringUtils::ReplaceAll(L"aaa", L"aa", L"b"), L"ba");
  EXPECT_EQ(CStringUtils::ReplaceAll(L"aba", L"a", L"aa"), L"aabaa");
  EXPECT_EQ(CStringUtils::ReplaceAll(L"abc", L"", L"x"), L"abc");
}

TEST(StringUtils, SpellsThePrintingInterfaceClass) {
  std::wstring text;
  EXPECT_TRUE(CStringUtils::GetUsbPrintInterfaceGuidString(text));
  EXPECT_EQ(text, L"{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}");
}

TEST(PathUtils, JoinsWithOneSeparator) {
  EXPECT_EQ(CPathUtils::Combine(L"C:\\dir\\", L"\\file"), L"C:\\dir\\file");
  EXPECT_EQ(CPathUtils::Combine(L"C:\\dir\\", L""), L"C:\\dir\\");
  EXPECT_EQ(CPathUtils::Combine(L"", L"x", true), L"x\\");
  EXPECT_EQ(CPathUtils::Combine(L"", L"", true), L"\\");
}

TEST(PathUtils, SplitsAtTheLastSeparator) {
  constexpr const wchar_t* kCases[][3] = {
      {L"C:\\a\\b", L"C:\\a", L"b"},   {L"C:\\x", L"C:\\", L"x"}, {L"C:\\", L"C:\\", L""},
      {L"C:x", L"C:", L"x"},           {L"\\x", L"\\", L"x"},     {L"ab\\c", L"ab", L"c"},
      {L"file.txt", L"", L"file.txt"}, {L"", L"", L""},
  };
  for (const auto& [path, folder, last] : kCases) {
    EXPECT_EQ(CPathUtils::StripFilename(path), folder);
    EXPECT_EQ(CPathUtils::GetLastComponent(path), last);
  }
  EXPECT_EQ(CPathUtils::NormalizeSlashes(L"a/b" + std::wstring(300, L'/')),
            L"a\\b" + std::wstring(257, L'\\'));
}

}  // namespace
