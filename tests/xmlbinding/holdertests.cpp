/*
 * Checks how typed holders turn the text of an element into numbers and flags, and how they write
 * numbers back. Each input is placed inside a value element and parsed, so CDATA and character
 * references can be part of it. Malformed text and numbers out of range raise different
 * exceptions, which the tables keep apart.
 */
#include <cmath>

#include "tests/xmlbinding/bindingtest.h"

namespace {

using namespace RkScanXml;
using RkXml::OutOfRangeException;
using RkXml::StringParseException;

class Holders : public Support::CBindingTest {
protected:
  template <class Holder = xs::CnonNegativeIntegerType>
  static Holder Holding(const std::string& text) {
    // The parsed document is a temporary, so the holder has to keep its element alive.
    return Holder(Parse("<value>" + text + "</value>").GetNode().FirstChild());
  }
};

TEST_F(Holders, ReadUnsignedIntegersByTheSchemaRules) {
  const std::pair<const char*, uint64_t> numbers[] = {
      {"300", 300}, {" +007\n", 7}, {"-0", 0}, {"<![CDATA[ 5 ]]>", 5}, {"18446744073709551615", UINT64_MAX}};
  for (const auto& [text, number] : numbers) EXPECT_EQ(Holding(text).value(), number) << text;

  // The last entry is U+0131, whose low byte 0x31 is the digit 1; narrowing characters carelessly
  // would read it as a number.
  for (const char* text : {"", "abc", "3x", "1.5", "1 2", "0x10", "+", "+-1", "&#x131;"}) {
    EXPECT_THROW(Holding(text).value(), StringParseException) << text;
  }
  // NaN and the infinities count as out of range here, not as malformed. The last number is 2^64,
  // one above the maximum.
  for (const char* text : {"-1", "NaN", "INF", "-INF", "18446744073709551616"}) {
    EXPECT_THROW(Holding(text).value(), OutOfRangeException) << text;
  }
  EXPECT_THAT([] { Holding("3x").value(); },
              testing::ThrowsMessage<StringParseException>("'3x' could not be parsed as unsignedLong"));
}

TEST_F(Holders, DoNotCutANumberTo32Bits) {
  EXPECT_EQ(Holding("4294967295").value32(), UINT32_MAX);
  // This is 2^32, which would become 0 if its upper half were cut off.
  EXPECT_THROW(Holding("4294967296").value32(), OutOfRangeException);
}

TEST_F(Holders, SetReplacesTheTextWithPlainDigits) {
  const auto holder = Holding("old");
  holder.set(0);
  EXPECT_EQ(holder.GetNode().Text(), L"0");
  holder.set(UINT64_MAX);
  EXPECT_EQ(holder.GetNode().Text(), L"18446744073709551615");
}

TEST_F(Holders, OnlyFalseAndZeroAreFalse) {
  for (const char* text : {"false", "0"}) EXPECT_FALSE(Holding<dd::CBooleanType>(text).value()) << text;
  // Flags have no parse error: the comparison is case-sensitive, so "False" and even empty text
  // are true.
  for (const char* text : {"true", "1", "yes", "False", ""}) {
    EXPECT_TRUE(Holding<dd::CBooleanType>(text).value()) << text;
  }
}

TEST_F(Holders, ReadDoublesByTheSchemaRules) {
  const auto read = [](const char* text) { return Holding<dd::CValueFloatType>(text).value(); };
  const std::pair<const char*, double> numbers[] = {{"1.5E1", 15}, {"+.5", 0.5},      {"-25e-2", -0.25},
                                                    {"60.", 60},   {"INF", INFINITY}, {"-INF", -INFINITY}};
  for (const auto& [text, number] : numbers) EXPECT_EQ(read(text), number) << text;
  EXPECT_TRUE(std::isnan(read("NaN")));

  // The C library's strtod would take "inf" and "0x1p3", but the schema's lexical rules do not.
  for (const char* text : {"", ".", "1,5", "1e", "inf", "--1", "0x1p3"}) {
    EXPECT_THROW(read(text), StringParseException) << text;
  }
  EXPECT_THROW(read("1e999"), OutOfRangeException);
}

}  // namespace
