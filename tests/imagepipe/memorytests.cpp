#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/imagepipe/jpegwriter.h"

namespace {

struct Allocations {
  size_t count = 0;
  size_t bytes = 0;
  size_t failing = SIZE_MAX;  // The number of the one that is to fail.
} g_allocations;

}  // namespace

void* operator new(size_t size) {
  g_allocations.bytes += size;
  void* memory = g_allocations.count++ == g_allocations.failing ? nullptr : std::malloc(size);
  return memory ? memory : throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, size_t) noexcept {
  operator delete(memory);
}

namespace RkImagePipeline::Testing {
namespace {

// Decodes a colour page from the feeder, and counts the allocations from the first byte on.
std::pair<IpResult, Allocations> DecodeCounting(int height, size_t failing = SIZE_MAX) {
  const Bytes stream = Join({Header(64, 0, {0x22, 0x11, 0x11}), Ramp(4 * 6 * height / 16), kEoi});
  const PageOptions options{.feeder = true};
  const auto pipe = MakePipe(options);

  g_allocations = {.failing = failing};
  const IpResult result = Pump(*pipe, stream, options, [](auto) {}).result;
  return {result, std::exchange(g_allocations, {})};
}

TEST(ImagePipeMemory, DoesNotGrowWithThePagesHeight) {
  DecodeCounting(16);  // The log reads its settings once.
  const auto [shortResult, shortPage] = DecodeCounting(16);
  const auto [tallResult, tallPage] = DecodeCounting(16000);
  EXPECT_EQ(tallResult, IP_DONE);
  EXPECT_EQ(tallPage.count, shortPage.count);
  EXPECT_EQ(tallPage.bytes, shortPage.bytes);
}

TEST(ImagePipeMemory, AnyFailedAllocationFailsThePage) {
  DecodeCounting(16);
  const size_t count = DecodeCounting(16).second.count;
  ASSERT_GT(count, 1u);
  // The first allocation is the caller's output buffer.
  for (size_t failing = 1; failing < count; ++failing) {
    EXPECT_EQ(DecodeCounting(16, failing).first, IP_FAILED) << failing;
  }
}

}  // namespace
}  // namespace RkImagePipeline::Testing
