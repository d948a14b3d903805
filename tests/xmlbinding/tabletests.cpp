/*
 * Checks the static tables behind the bindings without loading a document: the entries for members
 * and types, and the namespaces that each binder lists. Entries refer to one another by pointer,
 * so a type is identified by the address of its table. FieldsAre and ElementsAre compare by
 * position, which makes the order of fields and entries part of what is tested.
 */
#include <gmock/gmock.h>

#include "xmlbinding/rkscanxml.h"
#include "xmlbinding/rkveskxml.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(Tables, GiveEachElementItsNamespaceTypeAndOccurrences) {
  using RkVeskXml::ev::CEvent;
  // Info is static, so decltype is enough to reach the entry and no CEvent object is needed.
  const auto& stamp = decltype(CEvent::AgingStamp)::Info();
  EXPECT_EQ(stamp.space->prefix, L"dd");
  EXPECT_TRUE(stamp.space->uri.ends_with(L"/schemas/imaging/con/dictionaries/1.0/"));
  // In order: namespace, local name, owning type, type of the element, and least and greatest
  // number of occurrences. The namespace is compared with itself here, since the two lines above
  // have already checked it.
  EXPECT_THAT(stamp, FieldsAre(stamp.space, L"AgingStamp", &CEvent::TypeInfo(),
                               &RkVeskXml::xs::CstringType::TypeInfo(), 1u, 1u));

  // Payload has to be the last member. Unlike AgingStamp it lies in the namespace of CEvent
  // itself, may be absent, and has no upper limit.
  const auto& payload = CEvent::TypeInfo().members.back();
  EXPECT_THAT(payload, FieldsAre(CEvent::TypeInfo().space, L"Payload", &CEvent::TypeInfo(),
                                 &RkVeskXml::ev::CPayload::TypeInfo(), 0u, RkXml::kUnbounded));
}

TEST(Tables, KeepFacetsInOrderAndUnharmed) {
  const auto& mode = RkScanXml::dd::CScanModeType::TypeInfo();
  EXPECT_EQ(mode.base->localName, L"WzContentTypes");
  // Repeated enumeration facets remain separate entries, so a container keyed by facet name would
  // lose all but one.
  EXPECT_THAT(mode.facets,
              ElementsAre(FieldsAre(L"maxLength", L"255"), FieldsAre(L"enumeration", L"AutoDetect"),
                          FieldsAre(L"enumeration", L"Glossy"), FieldsAre(L"enumeration", L"Mixed"),
                          FieldsAre(L"enumeration", L"Photo"), FieldsAre(L"enumeration", L"Text")));

  // CMake gives zeros, brackets and backslashes a meaning of their own.
  const auto& integer = *RkScanXml::xs::CnonNegativeIntegerType::TypeInfo().base;
  EXPECT_THAT(integer.facets,
              ElementsAre(FieldsAre(L"fractionDigits", L"0"), FieldsAre(L"pattern", LR"([\-+]?[0-9]+)")));
}

TEST(Tables, ListTheNamespacesOfTheirOwnSchemasInOrder) {
  // A prefix, and its URI without the schema site.
  using Space = std::pair<std::wstring, std::wstring>;
  const auto spaces = [](const RkXml::XmlBinder& binder) {
    constexpr std::wstring_view kSchemas = L"/schemas/imaging/con/";
    std::vector<Space> found;
    for (const auto& space : binder.namespaces) {
      // Cuts up to and including the marker, so a URI ending in
      // "/schemas/imaging/con/vesk/2007/09/21" becomes "vesk/2007/09/21". One without the marker,
      // such as that of XML Schema, is kept whole.
      const size_t path = space.uri.find(kSchemas);
      found.emplace_back(space.prefix,
                         path == space.uri.npos ? space.uri : space.uri.substr(path + kSchemas.size()));
    }
    return found;
  };
  // These two occur in both binders, but dd comes third in one list and first in the other.
  const Space dd{L"dd", L"dictionaries/1.0/"};
  const Space xs{L"xs", L"http://www.w3.org/2001/XMLSchema"};

  EXPECT_THAT(
      spaces(RkScanXml::kBinder),
      ElementsAre(Space{L"scan", L"qel/scan/2008/08/19"}, Space{L"wus", L"qel/walkupscan/2009/09/21"}, dd,
                  Space{L"dd3", L"dictionaries/2009/04/06"}, Space{L"scantype", L"vesk/scantype/2008/03/17"},
                  Space{L"wus2", L"vesk/walkupscan/2010/09/28"}, xs));
  EXPECT_THAT(spaces(RkVeskXml::kBinder),
              ElementsAre(dd, Space{L"vesk", L"vesk/2007/09/21"}, Space{L"ev", L"vesk/events/2007/09/16"},
                          Space{L"jobs", L"vesk/jobs/2009/04/30"}, Space{L"man", L"vesk/manifest/2009/03/24"},
                          Space{L"map", L"vesk/resourcemap/2009/01/27"}, xs));
}

}  // namespace
