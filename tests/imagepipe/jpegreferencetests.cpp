/*
 * Decodes stored JPEG files and compares them with the pixels that another decoder produced,
 * within a tolerance since the two need not round alike. The remaining tests compare the decoder
 * with itself, exactly: in different piece sizes, behind a short header, with the end cut off, and
 * on each vector path. ReadReference loads the files, ReferencePixels extracts the expected
 * samples and CodedData drops a stream's own header.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/imagepipe/jpegwriter.h"
#include "tests/imagepipe/vectorpaths.h"

namespace RkImagePipeline::Testing {
namespace {

// Neither size is a multiple of 8, so the blocks at the right and bottom edges are only partly
// visible.
constexpr int kWidth = 131;
constexpr int kHeight = 77;

constexpr const char* kPages[] = {"grey",      "grey2x2",   "colour444", "colour422",
                                  "colour440", "colour420", "colour411", "optimised",
                                  "restarts",  "noise444",  "noise420"};

Bytes ReadReference(const std::string& name) {
  // The macro must be a string literal, as it is joined to the slash at compile time. A file that
  // does not open gives a test failure and no bytes.
  std::ifstream file(REFERENCE_FOLDER "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes ReferencePixels(const std::string& page) {
  const Bytes file = ReadReference(page + ".pnm");
  const int components = file.at(1) == '5' ? 1 : 3;
  // The pixels are the last part of the file, so counting back from its end avoids parsing the
  // text header: 131 * 77 = 10087 bytes for grey and three times that for colour.
  return Bytes(file.end() - kWidth * kHeight * components, file.end());
}

Bytes CodedData(const Bytes& stream) {
  const auto lengthField = std::ranges::search(stream, Word(0xFFDA)).end();
  // The search ends just behind the scan marker, at its two length bytes. The length includes
  // those bytes, and its low byte suffices because a scan header is far shorter than 256 bytes.
  return Bytes(lengthField + lengthField[1], stream.end());
}

TEST(JpegReference, AgreesWithAnIndependentDecoder) {
  for (const std::string name : kPages) {
    SCOPED_TRACE(name);
    const Page page = DecodePage(ReadReference(name + ".jpg"));
    const Bytes expected = ReferencePixels(name);
    ASSERT_EQ(page.result, IP_DONE);
    // Must hold before the loop, which uses one index for both buffers.
    ASSERT_EQ(page.rows.size(), expected.size());
    EXPECT_EQ(page.traits.lRowPixels, kWidth);
    EXPECT_EQ(page.traits.lNumRows, kHeight);

    int worst = 0;
    double sum = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      const int difference = std::abs(page.rows[i] - expected[i]);
      worst = std::max(worst, difference);
      sum += difference;
    }
    EXPECT_LE(worst, 5);
    EXPECT_LE(sum / expected.size(), 0.64);
  }
}

TEST(JpegReference, RowsDoNotDependOnHowTheCallsAreCut) {
  // Pairs of input and output piece sizes, from single bytes upwards. 393 is exactly one row of
  // 131 colour pixels; the other sizes cut rows at changing places.
  constexpr std::pair<uint32_t, uint32_t> kPieces[] = {
      {1, 1}, {7, 393}, {3647, 100}, {3649, 5000}, {17001, 2}};
  for (const std::string name : {"restarts", "noise444", "noise420"}) {
    const Bytes stream = ReadReference(name + ".jpg");
    const Page whole = DecodePage(stream);
    for (const auto& [input, output] : kPieces) {
      const Page cut = DecodePage(stream, {.inputPiece = input, .outputPiece = output});
      EXPECT_EQ(cut.result, IP_DONE);
      EXPECT_TRUE(cut.rows == whole.rows) << name << " in pieces of " << input << " and " << output;
    }
  }
}

// The encoder's qualities 50, 25 and 100 scale the standard tables as the device's 50, 100 and 0 do.
TEST(JpegReference, ShortHeaderStandsForTheStandardTables) {
  // The factor words hold one hexadecimal digit for each component: 0x2110 gives the first
  // component 2 and the other two 1, which in both directions is the 4:2:0 layout.
  const std::pair<std::string, ShortHeader> cases[] = {
      {"grey", {kWidth, kHeight, 1, 0x1000, 0x1000, 50}},
      {"colour420", {kWidth, kHeight, 3, 0x2110, 0x2110, 50, 50}},
      {"colour444", {kWidth, kHeight, 3, 0x1110, 0x1110, 100}},
      {"noise444", {kWidth, kHeight, 3, 0x1110, 0x1110, 0}},
  };
  for (const auto& [name, header] : cases) {
    const Bytes stream = ReadReference(name + ".jpg");
    // Only the coded data is kept, so tables, size and factors must all come from the short
    // header.
    const Page page = DecodePage(Join({header.Write(), CodedData(stream)}));
    EXPECT_EQ(page.result, IP_DONE) << name;
    EXPECT_TRUE(page.rows == DecodePage(stream).rows) << name;
    EXPECT_EQ(page.traits.lXDpi, 150 << 16);
    EXPECT_EQ(page.traits.lYDpi, 600 << 16);
  }
}

TEST(JpegReference, APageCutOffAnywhereFailsUnlessOnlyItsEndMarkerIsMissing) {
  const Bytes stream = ReadReference("restarts.jpg");
  const Bytes rows = DecodePage(stream).rows;
  // Goes byte by byte near the end, where the outcome changes, and in steps of 7 after that.
  for (size_t missing = 1; missing <= stream.size(); missing += missing < 20 ? 1 : 7) {
    const Page page = DecodePage(std::span(stream).first(stream.size() - missing));
    ASSERT_EQ(page.result, missing <= kEoi.size() ? IP_DONE : IP_FAILED) << missing << " bytes missing";
    // A failed page may be short, but the rows it did deliver must be the first rows of the whole
    // page.
    ASSERT_TRUE(std::ranges::equal(page.rows, std::span(rows).first(page.rows.size()))) << missing;
  }
}

using JpegReferenceOnEachPath = VectorPathTest;
INSTANTIATE_FOR_EACH_VECTOR_PATH(JpegReferenceOnEachPath);

// The samples are held to the plain arithmetic block by block elsewhere; here whole pages, with their
// subsampling and widths that leave part of a vector, meet the plain colour conversion.
TEST_P(JpegReferenceOnEachPath, GivesTheRowsOfThePlainArithmetic) {
  for (const std::string name : {"grey", "colour444", "colour422", "colour420", "noise420"}) {
    const Bytes stream = ReadReference(name + ".jpg");
    const Page floor = DecodePage(stream, {.toRgb = false, .path = VectorPath::Sse2});
    const Page samples = DecodePage(stream, {.toRgb = false, .path = GetParam()});
    const Page page = DecodePage(stream, {.path = GetParam()});
    ASSERT_EQ(page.result, IP_DONE) << name;
    EXPECT_TRUE(samples.rows == floor.rows) << name;
    // Grey pages skip the colour conversion, so their rows equal the unconverted samples.
    EXPECT_TRUE(page.rows == (name == "grey" ? samples.rows : TabulatedRgb(samples.rows))) << name;
  }
}

}  // namespace
}  // namespace RkImagePipeline::Testing
