/*
 * Checks the colour converter against a plain floating-point statement of the same conversion.
 * ConvertRow sets up a fresh converter for one row and turns an unexpected status into an empty
 * result, so that a refusal shows up as a mismatch. TabulatedRgb computes the expected RGB and has
 * external linkage, since the JPEG reference tests compare whole pages with it. The path tests
 * repeat the comparison on each vector path; the plain tests cover modes, refused sizes and the
 * gamma table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imagepipe/convertcolorspacetransform.h"
#include "tests/imagepipe/jpegwriter.h"
#include "tests/imagepipe/vectorpaths.h"

namespace RkImagePipeline::Testing {
namespace {

using Converter = CConvertColorSpaceTransform;

// Gives no bytes if the conversion fails.
Bytes ConvertRow(uint32_t mode, int32_t pixelBits, const Bytes& row, VectorPath path = WidestVectorPath()) {
  Converter converter(path);
  converter.SetDefaultInputTraits({static_cast<int32_t>(row.size()) * 8 / pixelBits, pixelBits});
  converter.SetParameters({mode});
  Bytes output(row.size());
  Transfer transfer;
  const IpResult result = converter.Convert(row, output, transfer);
  // The status must match exactly: a further flag or a missing one also gives no bytes.
  return result == (IP_READY | IP_ROW_CONSUMED | IP_ROW_PRODUCED) ? output : Bytes();
}

// Each pair of chroma values meets a dark, a middle and a bright luminance, so that clipping hides no
// product.
using ConvertColorSpaceOnEachPath = VectorPathTest;
INSTANTIATE_FOR_EACH_VECTOR_PATH(ConvertColorSpaceOnEachPath);

TEST_P(ConvertColorSpaceOnEachPath, GivesExactlyTheTabulatedRgbForEveryChroma) {
  Bytes row;
  for (int chroma = 0; chroma < 0x10000; ++chroma) {
    for (const int y : {0, 128, 255}) {
      for (const int sample : {y, chroma >> 8, chroma & 0xFF}) row.push_back(static_cast<uint8_t>(sample));
    }
  }
  EXPECT_TRUE(ConvertRow(Converter::kYCbCrToRgb, 24, row, GetParam()) == TabulatedRgb(row));
  EXPECT_EQ(ConvertRow(Converter::kYCbCrToRgb, 24, {128, 128, 228}, GetParam()), (Bytes{255, 56, 128}));
}

TEST_P(ConvertColorSpaceOnEachPath, KeepsALoneColourOnTintedPaperAtAnyWidth) {
  for (size_t width = 1; width <= 80; ++width) {
    for (const size_t chroma : {1, 2}) {
      Bytes row;
      for (size_t x = 0; x < width; ++x) row = Join({row, {static_cast<uint8_t>(5 * x), 117, 133}});
      // The altered pixel is width / 3, which is below the width even for 1, so the write stays
      // inside the row.
      row[3 * (width / 3) + chroma] = 228;
      EXPECT_EQ(ConvertRow(Converter::kYCbCrToRgb, 24, row, GetParam()), TabulatedRgb(row)) << width;
    }
  }
}

TEST(ConvertColorSpace, ModeMattersOnlyForColourRows) {
  const Bytes row = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ConvertRow(Converter::kSwapFirstAndThird, 24, row), (Bytes{3, 2, 1, 6, 5, 4}));
  // These modes have no conversion for 24-bit rows and fail there, while 8-bit rows pass through
  // unchanged whatever the mode.
  for (const uint32_t mode : {0, 1, 3, 4, 5, 77}) {
    EXPECT_EQ(ConvertRow(mode, 24, row), Bytes()) << mode;
    EXPECT_EQ(ConvertRow(mode, 8, row), row) << mode;
  }
}

TEST(ConvertColorSpace, RefusesWidePixelsAndRowsThatDoNotFit) {
  Converter converter;
  EXPECT_EQ(converter.SetDefaultInputTraits({10, 32}), IP_FAILED);
  EXPECT_EQ(converter.SetDefaultInputTraits({0, 24}), IP_FAILED);
  ASSERT_EQ(converter.SetDefaultInputTraits({10, 24}), IP_DONE);

  // Ten pixels of 24 bits need 30 bytes, so 29 is one too few on either side.
  Bytes whole(30), tooShort(29);
  Transfer transfer;
  EXPECT_EQ(converter.Convert(tooShort, whole, transfer), IP_FAILED);
  EXPECT_EQ(converter.Convert(whole, tooShort, transfer), IP_FAILED);
}

TEST(ConvertColorSpace, GammaDependsOnTheMode) {
  const struct {
    ParameterBlock parameters;
    Bytes entries;  // For the levels 1, 128 and 255.
  } cases[] = {
      {{Converter::kYCbCrToRgb, 0}, {1, 128, 255}},
      {{Converter::kYCbCrToLab, 0}, {0, 56, 255}},
      {{Converter::kYCbCrToLab, 1 << 16}, {1, 128, 255}},
      {{Converter::kLabToYCbCr, 2 << 16}, {4, 181, 255}},
  };
  for (const auto& [parameters, entries] : cases) {
    Converter converter;
    converter.SetParameters(parameters);
    EXPECT_EQ((Bytes{converter.Gamma()[1], converter.Gamma()[128], converter.Gamma()[255]}), entries);
  }
}

}  // namespace

Bytes TabulatedRgb(const Bytes& row) {
  const auto rounded = [](int v, float factor) {
    return static_cast<int>(std::floor((v - 128) * factor + 0.5));
  };
  // Each green product is cut towards zero to sixteenths before the two are added; rounding only
  // their sum would give other values. For Cr 228 and Cb 128 the sum is -1147 + 0 + 8 = -1139, and
  // the shift rounds down to -72, so a luminance of 128 gives green 56.
  const auto sixteenths = [](int v, float factor) { return static_cast<int>((v - 128) * factor * 16); };
  Bytes rgb;
  for (size_t i = 0; i < row.size(); i += 3) {
    const int y = row[i], cb = row[i + 1], cr = row[i + 2];
    const int green = (sixteenths(cr, -0.717202f) + sixteenths(cb, -0.344228f) + 8) >> 4;
    for (const int offset : {rounded(cr, 1.39946f), green, rounded(cb, 1.77243f)}) {
      rgb.push_back(static_cast<uint8_t>(std::clamp(y + offset, 0, 255)));
    }
  }
  return rgb;
}

}  // namespace RkImagePipeline::Testing
