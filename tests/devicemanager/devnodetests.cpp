/*
 * Checks how a single node's ids, properties and registry values are read, together with the text
 * search that ignores case. The simulated node is given missing, unterminated, wrongly typed and
 * oversized data. Two rules run through the expectations: a missing terminator does no harm, and a
 * failed read leaves the caller's variable as it was. That is why the tests fill their variables
 * first and look at them again after the failures.
 */
#include <windows.h>

#include <devguid.h>

#include "devicemanager/textsearch.h"
#include "devicemanager/tree/devnode.h"
#include "devicemanager/tree/regutil.h"
#include "tests/devicemanager/devicefixture.h"

namespace RkDeviceManager {
namespace {

using Sim::RegistryValue;
using testing::ElementsAre;

class DevNode : public DeviceFixture {
protected:
  // Must be declared first, since the handle and the key path below are taken from it.
  Sim::CDeviceNode& m_simulated = m_tree.AddNode({.instanceId = L"USB\\VID_1234&PID_5678\\SN01",
                                                  .setupClass = GUID_DEVCLASS_IMAGE,
                                                  .compatibleIds = {L"USB\\Class_ff"}});
  const CDevNode m_node{m_simulated.Handle()};
  const std::wstring m_keyPath = L"System\\CurrentControlSet\\Enum\\" + m_simulated.InstanceId();
};

TEST(TextSearch, FindsAPatternInEitherCaseFromAPosition) {
  constexpr size_t kNone = std::wstring_view::npos;
  EXPECT_EQ(FindNoCase(L"a&mi_b&MI_", L"&Mi_"), 1u);
  // The pattern stands at 1 and at 6, and a search from 2 skips the first.
  EXPECT_EQ(FindNoCase(L"a&mi_b&MI_", L"&Mi_", 2), 6u);
  // An empty pattern is found at the starting position itself, while a start beyond the end, such
  // as 4 in a text of three characters, finds nothing.
  EXPECT_EQ(FindNoCase(L"abc", L"", 1), 1u);
  EXPECT_EQ(FindNoCase(L"abc", L"bcd"), kNone);
  EXPECT_EQ(FindNoCase(L"abc", L"c", 4), kNone);
}

TEST_F(DevNode, ReadsAnIdThatFillsItsBufferAndOneWithoutASuffix) {
  // As long as an id can be and without a backslash, so there is no suffix to return and the text
  // keeps the whole id.
  const std::wstring longest(MAX_DEVICE_ID_LEN, L'A');
  const CDevNode node(m_tree.AddNode({.instanceId = longest}).Handle());
  std::wstring text;
  EXPECT_TRUE(node.GetInstanceId(text));
  EXPECT_FALSE(node.GetInstanceSuffix(text));
  EXPECT_EQ(text, longest);
}

TEST_F(DevNode, ReadsPropertiesThatLackTheirTerminatorsAndRefusesOtherTypes) {
  using namespace std::string_view_literals;
  std::wstring text;
  std::vector<std::wstring> texts{L"stale"};
  m_simulated.SetProperty(CM_DRP_DRIVER, RegistryValue::UnterminatedText(L"key"));
  // The sv literal keeps the null inside the text. A plain literal would end at "a" and lose the
  // second string.
  m_simulated.SetProperty(CM_DRP_HARDWAREID, RegistryValue::UnterminatedText(L"a\0bc"sv).As(REG_MULTI_SZ));
  EXPECT_TRUE(m_node.GetPropertyString(CM_DRP_DRIVER, text));
  EXPECT_TRUE(m_node.GetPropertyMultiString(CM_DRP_HARDWAREID, texts));

  // Each reader refuses the other's type, and a property that was never set fails as well.
  EXPECT_FALSE(m_node.GetPropertyString(CM_DRP_HARDWAREID, text));
  EXPECT_FALSE(m_node.GetPropertyMultiString(CM_DRP_DRIVER, texts));
  EXPECT_FALSE(m_node.GetPropertyString(CM_DRP_MFG, text));
  // An empty property counts as a failure, although the property exists.
  m_simulated.SetProperty(CM_DRP_MFG, RegistryValue::UnterminatedText(L""));
  EXPECT_FALSE(m_node.GetPropertyString(CM_DRP_MFG, text));
  EXPECT_EQ(text, L"key");
  EXPECT_THAT(texts, ElementsAre(L"a", L"bc"));
}

TEST_F(DevNode, ParsesOnlyAWholeClassGuid) {
  GUID setupClass = {};
  EXPECT_TRUE(m_node.GetClassGuid(setupClass));
  // Empty, without braces, and cut short: none may be accepted, and the GUID read before must
  // survive them.
  for (const auto* text : {L"", L"36FC9E60-C465-11CF-8056-444553540000", L"{36FC9E60-C465-11CF-8056-4445}"}) {
    m_simulated.SetProperty(CM_DRP_CLASSGUID, RegistryValue::Text(text));
    EXPECT_FALSE(m_node.GetClassGuid(setupClass)) << text;
  }
  EXPECT_EQ(setupClass, GUID_DEVCLASS_IMAGE);
}

TEST_F(DevNode, ReadsADriverKeyOnlyWhenItWasMatchedThroughOneOfItsIds) {
  // The id must equal one of the node's hardware or compatible ids, in either case. "USB\VID_1234"
  // is merely the beginning of one and is refused.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"usb\\vid_1234&pid_5678", true}, {L"usb\\class_FF", true}, {L"USB\\VID_1234", false}, {L"", false}};
  for (const auto& [matched, belongs] : cases) {
    m_simulated.DriverKey().Set(L"MatchingDeviceId", matched);
    std::wstring description;
    EXPECT_EQ(m_node.GetDriverValue(L"DriverDesc", description), belongs) << matched;
  }
}

TEST_F(DevNode, SaysWhyARegistryTextCannotBeRead) {
  // An empty value without a terminator is read successfully here, unlike an empty property. Text
  // of the type REG_EXPAND_SZ is refused, not expanded.
  const struct {
    RegistryValue value;
    HRESULT result;
    const wchar_t* text;
  } cases[] = {
      {RegistryValue::Text(L"abc"), S_OK, L"abc"},
      {RegistryValue::UnterminatedText(L"abc"), S_OK, L"abc"},
      {RegistryValue::UnterminatedText(L""), S_OK, L""},
      {{REG_SZ, {'a', 0, 'b'}}, S_OK, L"a"},
      {RegistryValue::Text(L"abc").As(REG_EXPAND_SZ), DMError_RegistryType, L"before"},
  };
  for (const auto& [value, result, expected] : cases) {
    m_simulated.HardwareKey().Set(L"Value", value);
    std::wstring text = L"before";
    EXPECT_EQ(CRegUtil::GetValue(m_keyPath, L"Value", text), result);
    EXPECT_EQ(text, expected);
  }

  std::wstring text;
  EXPECT_EQ(CRegUtil::GetValue(m_keyPath, L"Missing", text), DMError_RegistryNotFound);
  // A missing key gives a different error from a missing value in a key that exists.
  EXPECT_EQ(CRegUtil::GetValue(m_keyPath + L"\\Missing", L"Value", text), DMError_InvalidArg);
  const auto denied = SIM_FAIL(nullptr, RegQueryValueExW, ERROR_ACCESS_DENIED, 0);
  EXPECT_EQ(CRegUtil::GetValue(m_keyPath, L"Value", text), DMError_AccessDenied);
}

TEST_F(DevNode, SaysWhyARegistryNumberCannotBeRead) {
  // The 7 must come first, because the later cases fail and are expected to leave it in place. The
  // last value is both too large for a DWORD and of the wrong type, and it is the size that
  // decides the result.
  const std::pair<RegistryValue, HRESULT> cases[] = {
      {RegistryValue::Number(7), S_OK},
      {RegistryValue::Number(8).As(REG_BINARY), DMError_RegistryType},
      {RegistryValue::Text(L"too long"), DMError_Fail},
  };
  DWORD number = 0;
  for (const auto& [value, result] : cases) {
    m_simulated.HardwareKey().Set(L"Value", value);
    EXPECT_EQ(CRegUtil::GetValue(m_keyPath, L"Value", number), result);
    EXPECT_EQ(number, 7u);
  }
}

}  // namespace
}  // namespace RkDeviceManager
