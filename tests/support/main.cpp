/*
 * Replaces HKEY_CURRENT_USER before anything else runs, so that a child role and the tests alike
 * see an empty one.
 */
#include <gmock/gmock.h>

#include "tests/support/childprocess.h"
#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const Support::CPrivateRegistry currentUser(HKEY_CURRENT_USER);
  if (const auto exitCode = Support::RunChildRole(argc, argv)) return *exitCode;

  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
