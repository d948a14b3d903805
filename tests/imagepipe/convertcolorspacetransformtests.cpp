#include <gtest/gtest.h>

#include <cmath>

#include "imagepipe/convertcolorspacetransform.h"
#include "tests/imagepipe/jpegwriter.h"

namespace RkImagePipeline::Testing {
namespace {

using Converter = CConvertColorSpaceTransform;

// Gives no bytes if the conversion fails.
Bytes ConvertRow(uint32_t mode, int32_t pixelBits, const Bytes& row) {
  Converter converter;
  converter.SetDefaultInputTraits({static_cast<int32_t>(row.size()) * 8 / pixelBits, pixelBits});
  converter.SetParameters({mode});
  Bytes output(row.size());
  Transfer transfer;
  const IpResult result = converter.Convert(row, output, transfer);
  return result == (IP_READY | IP_ROW_CONSUMED | IP_ROW_PRODUCED) ? output : Bytes();
}

// Each pair of chroma values meets a dark, a middle and a bright luminance, so that clipping hides no
// product.
TEST(ConvertColorSpace, GivesExactlyTheTabulatedRgbForEveryChroma) {
  const auto rounded = [](int v, float factor) {
    return static_cast<int>(std::floor((v - 128) * factor + 0.5));
  };
  const auto sixteenths = [](int v, float factor) { return static_cast<int>((v - 128) * factor * 16); };
  Bytes row, expected;
  for (int chroma = 0; chroma < 0x10000; ++chroma) {
    const int cb = chroma >> 8, cr = chroma & 0xFF;
    const int offsets[] = {rounded(cr, 1.39946f),
                           (sixteenths(cr, -0.717202f) + sixteenths(cb, -0.344228f) + 8) >> 4,
                           rounded(cb, 1.77243f)};
    for (const int y : {0, 128, 255}) {
      for (const int sample : {y, cb, cr}) row.push_back(static_cast<uint8_t>(sample));
      for (const int offset : offsets)
        expected.push_back(static_cast<uint8_t>(std::clamp(y + offset, 0, 255)));
    }
  }
  EXPECT_TRUE(ConvertRow(Converter::kYCbCrToRgb, 24, row) == expected);
}

TEST(ConvertColorSpace, KeepsGreysAndALoneColourAmongThemAtAnyWidth) {
  for (size_t width = 1; width <= 50; ++width) {
    Bytes row, expected;
    for (uint8_t x = 0; x < width; ++x) {
      const auto y = static_cast<uint8_t>(5 * x);
      const bool red = x == width / 3;
      row = Join({row, red ? Bytes{128, 128, 228} : Bytes{y, 128, 128}});
      expected = Join({expected, red ? Bytes{255, 56, 128} : Bytes(3, y)});
    }
    EXPECT_EQ(ConvertRow(Converter::kYCbCrToRgb, 24, row), expected) << width;
  }
}

TEST(ConvertColorSpace, ModeMattersOnlyForColourRows) {
  const Bytes row = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ConvertRow(Converter::kSwapFirstAndThird, 24, row), (Bytes{3, 2, 1, 6, 5, 4}));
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
}  // namespace RkImagePipeline::Testing
