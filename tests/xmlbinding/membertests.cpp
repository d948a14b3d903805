/*
 * Checks how member objects find, test and add child elements. A member works on the node of the
 * object it belongs to, and looks there only when called, so an absent parent raises its error on
 * use and not when it is fetched. Copying or assigning an object must therefore tie the members to
 * the new owner.
 */
#include "tests/xmlbinding/bindingtest.h"

namespace {

using namespace RkScanXml;
using testing::ElementsAre;
using Members = Support::CBindingTest;

TEST_F(Members, FindDirectChildrenByLocalNameInDocumentOrder) {
  const auto options = Parse(R"(
      <s:ScanCaps xmlns:s="urn:one"><Adf xmlns="urn:two"><AdfOptions AdfOption="attribute">
        <!-- AdfOption --> <?AdfOption instruction?> AdfOption
        <Other><AdfOption>nested</AdfOption></Other>
        <s:AdfOption>a</s:AdfOption> <adfoption>case</adfoption> <AdfOption xmlns="">b</AdfOption>
        <AdfOption>c<![CDATA[<d>]]></AdfOption> <Other/>
      </AdfOptions></Adf></s:ScanCaps>)")
                           .ScanCaps.first()
                           .Adf.first()
                           .AdfOptions.first();

  std::vector<std::wstring> texts;
  for (const auto& option : options.AdfOption.all()) texts.push_back(option.value());
  // Namespaces play no part in the match, so the s: element and the one with an empty xmlns both
  // count. The attribute, comment, instruction, bare text, nested element and lower-case name do
  // not. CDATA joins the text around it, which gives c<d>.
  EXPECT_THAT(texts, ElementsAre(L"a", L"b", L"c<d>"));
  EXPECT_EQ(options.AdfOption.count(), 3u);
  EXPECT_EQ(options.AdfOption.first().value(), L"a");
}

TEST_F(Members, AnAbsentElementCanBeTestedButNotUsed) {
  const auto document = Parse("<ScanCaps/>");
  EXPECT_FALSE(document.ScanStatus.exists());
  EXPECT_EQ(document.ScanStatus.count(), 0u);
  EXPECT_TRUE(document.ScanStatus.all() == std::default_sentinel);

  // Fetching an absent element does not throw but gives an object without a node; only its members
  // fail.
  const auto status = document.ScanStatus.first();
  EXPECT_THAT([&] { status.AdfState.exists(); }, ThrowsNullNode());
  EXPECT_THAT([&] { status.AdfState.append(); }, ThrowsNullNode());
  EXPECT_THAT([&] { ++document.ScanStatus.all(); }, ThrowsNullNode());
  EXPECT_THAT([] { xs::CstringType().value(); }, ThrowsNullNode());
  EXPECT_THAT([] { xs::CpositiveIntegerType().set(1); }, ThrowsNullNode());
}

TEST_F(Members, TheNamespaceTestIgnoresSchemeAndHostOnly) {
  const auto rootIsIn = [](const std::string& uri) {
    return Parse("<WalkupScanDestination xmlns='" + uri + "'/>").WalkupScanDestination.existsInNamespace();
  };
  // Scheme, host and port all differ from the usual ones, yet the path alone decides. The failing
  // cases have another path, an extra leading segment, no path, or no namespace.
  EXPECT_TRUE(rootIsIn("https://elsewhere.example:8443/schemas/imaging/con/qel/walkupscan/2009/09/21"));
  EXPECT_FALSE(rootIsIn("http://elsewhere.example/schemas/imaging/con/vesk/walkupscan/2010/09/28"));
  EXPECT_FALSE(rootIsIn("http://elsewhere.example/more/schemas/imaging/con/qel/walkupscan/2009/09/21"));
  EXPECT_FALSE(rootIsIn("http://elsewhere.example"));
  EXPECT_FALSE(rootIsIn(""));
}

TEST_F(Members, AppendAddsALastChildAndUsesThePrefixInScope) {
  // The URI comes from the member's own table entry, so the prefix q is bound to exactly the
  // namespace that append will use.
  const std::wstring_view uri = decltype(CRkScanXml::ScanSettings)::Info().space->uri;
  const auto document = Parse("<BufferInfo xmlns:q='" + std::string(uri.begin(), uri.end()) +
                              "'><ScanSettings><Width>1</Width></ScanSettings></BufferInfo>");
  const auto settings = document.BufferInfo.first().ScanSettings.first();
  // The existing Width is in no namespace and stays untouched; the new one goes after it as
  // q:Width, using the prefix declared on the root.
  settings.Width.append().set(2);
  settings.Height.append().set(3);

  EXPECT_THAT(Save(document), testing::ContainsRegex("<Width>1</Width><q:Width.*>2</q:Width><q:Height.*>3<"));
  EXPECT_EQ(settings.Height.first().GetNode().NamespaceUri(), uri);
}

TEST_F(Members, OfACopyOrAnAssignedObjectFollowThatObject) {
  auto source = Parse("<ScanStatus><AdfState>Empty</AdfState></ScanStatus>").ScanStatus.first();
  const auto copied = source;
  scan::CScanStatusType assigned;
  assigned = source;
  // Emptying the source shows up members that still refer to it: the append below would then meet
  // a null node.
  source = scan::CScanStatusType();

  copied.ScannerState.append().set(L"Idle");
  EXPECT_EQ(assigned.AdfState.first().value(), L"Empty");
  // Both objects share one element, so what was appended through the copy is visible here.
  EXPECT_EQ(assigned.ScannerState.first().value(), L"Idle");
}

}  // namespace
