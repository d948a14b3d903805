#pragma once

#include <gtest/gtest.h>

#include <string>

#include "imagepipe/vectorpath.h"
#include "tests/imagepipe/pagedecoder.h"

// The vector code of each path is held to the same plain statements of the arithmetic.

namespace RkImagePipeline::Testing {

// Runs a test once on each path, and skips the paths that this processor lacks.
class VectorPathTest : public testing::TestWithParam<VectorPath> {
protected:
  void SetUp() override {
    if (!CanUse(GetParam())) GTEST_SKIP() << "this processor cannot run the path";
  }
};

inline std::string PathName(const testing::TestParamInfo<VectorPath>& info) {
  return info.param == VectorPath::Avx2 ? "Avx2" : "Sse2";
}

#define INSTANTIATE_FOR_EACH_VECTOR_PATH(suite) \
  INSTANTIATE_TEST_SUITE_P(EachPath, suite, testing::Values(VectorPath::Sse2, VectorPath::Avx2), PathName)

// The colour conversion as its four tables define it.
Bytes TabulatedRgb(const Bytes& row);

}  // namespace RkImagePipeline::Testing
