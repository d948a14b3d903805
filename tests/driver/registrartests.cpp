/*
 * Runs CRegistrar with a small script against a private HKEY_CLASSES_ROOT. Foreign keys are
 * planted before or after Register, and the tests then look at which keys Register and Unregister
 * have left.
 */
#include <gtest/gtest.h>

#include "driver/server/registrar.h"
#include "foundation/utils/os/registry.h"
#include "tests/support/sandbox.h"

namespace {

// Plain and Inner are ordinary keys, Shared outlives the removal because of NoRemove, and
// ForceRemove has Own emptied before it is made again.
constexpr wchar_t kScript[] =
    L"HKCR { Plain = s 'two words' { Inner { val Path = s '%MODULE%' } }"
    L" NoRemove Shared { ForceRemove Own } }";

bool Exists(const std::wstring& key) {
  return bool(RkUtils::Registry::Open(HKEY_CLASSES_ROOT, key));
}

class Registrar : public testing::Test {
protected:
  const Support::CPrivateRegistry m_classes{HKEY_CLASSES_ROOT};
  // The quote, the brace and the %MODULE% inside the path would upset the script if the path were
  // inserted before parsing.
  const std::wstring m_path = L"C:\\O'Brien's } %MODULE% \\driver.dll";
  const CRegistrar m_registrar{kScript, {{L"%MODULE%", m_path}}};
};

TEST_F(Registrar, WritesAnyModulePathAsItIsAndRemakesItsOwnKey) {
  Support::SetText(HKEY_CLASSES_ROOT, L"Shared\\Own\\Stale", nullptr, L"");
  ASSERT_EQ(m_registrar.Register(), S_OK);

  const auto inner = RkUtils::Registry::Open(HKEY_CLASSES_ROOT, L"Plain\\Inner");
  EXPECT_EQ(RkUtils::Registry::ReadText(inner.get(), L"Path"), m_path);
  EXPECT_TRUE(Exists(L"Shared\\Own"));
  EXPECT_FALSE(Exists(L"Shared\\Own\\Stale"));
}

TEST_F(Registrar, RemovesOnlyWhatIsItsOwn) {
  ASSERT_EQ(m_registrar.Register(), S_OK);
  Support::SetText(HKEY_CLASSES_ROOT, L"Plain\\Foreign", nullptr, L"");
  Support::SetText(HKEY_CLASSES_ROOT, L"Shared\\Own\\Added", nullptr, L"");
  ASSERT_EQ(m_registrar.Unregister(), S_OK);

  EXPECT_TRUE(Exists(L"Plain\\Foreign"));
  EXPECT_TRUE(Exists(L"Shared"));
  EXPECT_FALSE(Exists(L"Plain\\Inner"));
  EXPECT_FALSE(Exists(L"Shared\\Own"));
  // A second removal finds its keys gone and still succeeds.
  EXPECT_EQ(m_registrar.Unregister(), S_OK);
}

TEST_F(Registrar, RefusesAMalformedScript) {
  for (const auto* script : {L"", L"HKLM { }", L"HKCR { A {", L"HKCR { A = s 'open }", L"HKCR { %WHAT% }"}) {
    EXPECT_THROW(CRegistrar(script, {}), std::invalid_argument) << script;
  }
}

}  // namespace
