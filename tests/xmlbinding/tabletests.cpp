#include <gmock/gmock.h>

#include "xmlbinding/rkscanxml.h"
#include "xmlbinding/rkveskxml.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(Tables, GiveEachElementItsNamespaceTypeAndOccurrences) {
  using RkVeskXml::ev::CEvent;
  const auto& stamp = decltype(CEvent::AgingStamp)::Info();
  EXPECT_EQ(stamp.space->prefix, L"dd");
  EXPECT_TRUE(stamp.space->uri.ends_with(L"/schemas/imaging/con/dictionaries/1.0/"));
  EXPECT_THAT(stamp, FieldsAre(stamp.space, L"AgingStamp", &CEvent::TypeInfo(),
                               &RkVeskXml::xs::CstringType::TypeInfo(), 1u, 1u));

  const auto& payload = CEvent::TypeInfo().members.back();
  EXPECT_THAT(payload, FieldsAre(CEvent::TypeInfo().space, L"Payload", &CEvent::TypeInfo(),
                                 &RkVeskXml::ev::CPayload::TypeInfo(), 0u, RkXml::kUnbounded));
}

TEST(Tables, KeepFacetsInOrderAndUnharmed) {
  const auto& mode = RkScanXml::dd::CScanModeType::TypeInfo();
  EXPECT_EQ(mode.base->localName, L"WzContentTypes");
  EXPECT_THAT(mode.facets,
              ElementsAre(FieldsAre(L"maxLength", L"255"), FieldsAre(L"enumeration", L"AutoDetect"),
                          FieldsAre(L"enumeration", L"Glossy"), FieldsAre(L"enumeration", L"Mixed"),
                          FieldsAre(L"enumeration", L"Photo"), FieldsAre(L"enumeration", L"Text")));

  // CMake gives zeros, brackets and backslashes a meaning of their own.
  const auto& integer = *RkScanXml::xs::CnonNegativeIntegerType::TypeInfo().base;
  EXPECT_THAT(integer.facets,
              ElementsAre(FieldsAre(L"fractionDigits", L"0"), FieldsAre(L"pattern", LR"([\-+]?[0-9]+)")));
}

}  // namespace
