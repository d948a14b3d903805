#include <gtest/gtest.h>

#include "sim/system/importredirect.h"

namespace {

// Out of line, because within one function the compiler may read an import's address only once.
[[gnu::noipa]] bool CanCreateSemaphore() {
  const HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  return semaphore && CloseHandle(semaphore);
}

TEST(ImportRedirect, NestsAndEndsWithItsScope) {
  int calls = 0;
  {
    const auto counting = SIM_REDIRECT(nullptr, CreateSemaphoreW, [&](auto real, auto... arguments) {
      ++calls;
      return real(arguments...);
    });
    {
      const auto failing = SIM_FAIL(nullptr, CreateSemaphoreW, nullptr, ERROR_ACCESS_DENIED);
      EXPECT_FALSE(CanCreateSemaphore());
      EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(CanCreateSemaphore());
  }
  EXPECT_TRUE(CanCreateSemaphore());
  EXPECT_EQ(calls, 1);
}

}  // namespace
