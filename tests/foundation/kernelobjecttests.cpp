#include <gtest/gtest.h>

#include "foundation/utils/kernelobjectutils.h"
#include "foundation/utils/os/securityapi.h"
#include "sim/system/importredirect.h"

namespace {

using namespace RkUtils;

ACL* AccessList(CSecurityAttributes& security) {
  BOOL present = FALSE, defaulted = FALSE;
  ACL* list = nullptr;
  GetSecurityDescriptorDacl(security.get()->lpSecurityDescriptor, &present, &list, &defaulted);
  EXPECT_TRUE(present);
  return list;
}

TEST(KernelObjects, GetNamesWithoutBackslashes) {
  std::wstring name;
  EXPECT_EQ(CKernelObjectUtils::GenerateObjectName(ObjectNameScope::Global, L"\\\\?\\usb", name), S_OK);
  EXPECT_EQ(name, L"Global\\##?#usb");
  EXPECT_EQ(CKernelObjectUtils::GenerateObjectName(ObjectNameScope::Global, L"", name), E_INVALIDARG);
  EXPECT_EQ(name, L"");
}

TEST(KernelObjects, StayOpenToOtherUsersWhenTheAccessListCannotBeBuilt) {
  CSecurityAttributes security;
  ASSERT_EQ(CKernelObjectUtils::CreateGlobalSecurityAttributes(security), S_OK);
  EXPECT_EQ(AccessList(security)->AceCount, 8);

  auto noList =
      SIM_FAIL(nullptr, ConvertStringSecurityDescriptorToSecurityDescriptorW, FALSE, ERROR_INVALID_ACL);
  ASSERT_EQ(CKernelObjectUtils::CreateGlobalSecurityAttributes(security), S_OK);
  EXPECT_EQ(AccessList(security), nullptr);

  auto noFallback = SIM_FAIL(nullptr, SetSecurityDescriptorDacl, FALSE, ERROR_INVALID_ACL);
  EXPECT_EQ(CKernelObjectUtils::CreateGlobalSecurityAttributes(security), E_FAIL);
  EXPECT_EQ(security.get()->lpSecurityDescriptor, nullptr);
}

}  // namespace
