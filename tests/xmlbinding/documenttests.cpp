/*
 * Exercises loading and saving of whole documents, mostly from byte strings in memory and in
 * places from files in a temporary folder. Small helpers wrap a scanner state in a minimal
 * ScanStatus document and read it back, so many cases come down to comparing one string. Input
 * that is refused has to surface as DataSourceUnavailableException with a fixed start of message,
 * while use of an absent document surfaces as a null-node COM error. The saving tests run on the
 * same fixture under an alias, and one test calls the declaration helper directly on text.
 */
#include <algorithm>

#include "foundation/utils/stringutils.h"
#include "tests/support/sandbox.h"
#include "tests/xmlbinding/bindingtest.h"
#include "xmlbinding/declaration.h"

namespace {

using namespace std::literals;
using namespace testing;
using RkScanXml::CRkScanXml;
using RkXml::DataSourceUnavailableException;

class Loading : public Support::CBindingTest {
protected:
  static std::string Status(const std::string& state) {
    return "<ScanStatus><ScannerState>" + state + "</ScannerState></ScanStatus>";
  }

  static std::wstring StateOf(const CRkScanXml& document) {
    return document.ScanStatus.first().ScannerState.first().value();
  }

  // Puts a zero byte after each input byte, behind the mark FF FE, so the input has to be Latin-1:
  // E9 becomes E9 00, which is U+00E9 in little-endian UTF-16.
  static std::string Utf16(std::string_view latin1) {
    std::string bytes = "\xFF\xFE";
    for (const char c : latin1) bytes += {c, '\0'};
    return bytes;
  }

  static auto IsAParseError() {
    return ThrowsMessage<DataSourceUnavailableException>(StartsWith("Parse error while loading: "));
  }
};

TEST_F(Loading, DetectsTheEncoding) {
  // The same letter arrives as UTF-8 without and with a byte order mark, as UTF-16 and as declared
  // ISO-8859-1, so both C3 A9 and E9 have to end up as U+00E9.
  for (const std::string& text :
       {Status("\xC3\xA9"), "\xEF\xBB\xBF" + Status("\xC3\xA9"), Utf16(Status("\xE9")),
        "<?xml version='1.0' encoding='ISO-8859-1'?>" + Status("\xE9")}) {
    EXPECT_EQ(StateOf(Parse(text)), L"\u00E9") << text;
  }
}

TEST_F(Loading, RefusesWhatIsNotXml) {
  // The lone E9 byte is refused because text without a mark or declaration counts as UTF-8, where
  // E9 has to be followed by continuation bytes.
  for (const std::string& text : {"x"s, "<a><b></a>"s, "<a>"s, "<a/><b/>"s, Status("\xE9"),
                                  Status("&unknown;"), "<?xml version='1.0' encoding='no-such'?><a/>"s}) {
    EXPECT_THAT([&] { Parse(text); }, IsAParseError()) << text;
  }
}

TEST_F(Loading, NoBytesGiveNoDocument) {
  // Loading zero bytes does not throw by itself; the error comes when a member is first used.
  const auto document = Parse("");
  EXPECT_THAT([&] { document.ScanCaps.exists(); }, ThrowsNullNode());
}

TEST_F(Loading, AcceptsADoctypeWithoutValidating) {
  // Validation would fail here, as the DTD names another root and does not declare ScanStatus. The
  // internal entity still has to expand to Idle.
  EXPECT_EQ(StateOf(Parse("<!DOCTYPE Other [<!ELEMENT Other EMPTY><!ENTITY s 'Idle'>]>" + Status("&s;"))),
            L"Idle");
}

TEST_F(Loading, FetchesNothingThatADoctypeNames) {
  const Support::CTempFolder folder;
  // Both files really exist and lead to the word "secret", so a fetch would show up in the state
  // instead of failing unnoticed.
  Support::WriteBytes(folder / L"secret.txt", "secret");
  Support::WriteBytes(folder / L"secret.dtd", "<!ENTITY s 'secret'>");
  std::string url = "file:///" + RkUtils::CStringUtils::Narrow(folder / L"secret", CP_UTF8);
  std::ranges::replace(url, '\\', '/');

  // Three routes to a file: an external entity, an external DTD subset, and a parameter entity
  // that would pull in the declaration of s.
  for (const std::string& doctype : {"[<!ENTITY s SYSTEM '" + url + ".txt'>]", "SYSTEM '" + url + ".dtd'",
                                     "[<!ENTITY % p SYSTEM '" + url + ".dtd'> %p;]"}) {
    try {
      EXPECT_EQ(StateOf(Parse("<!DOCTYPE ScanStatus " + doctype + ">" + Status("&s;"))), L"") << doctype;
    } catch (const DataSourceUnavailableException&) {
      // A parser may as well refuse the reference that it cannot resolve.
    }
  }
}

TEST_F(Loading, AnEntityBombIsAParseError) {
  const auto repeat = [](const std::string& text, int times) {
    std::string repeated;
    while (times--) repeated += text;
    return repeated;
  };
  // Each level holds ten references to the one below, so e9 would expand to 10^9 copies of "ha",
  // two billion characters from less than a kilobyte of text.
  std::string nested = "<!DOCTYPE ScanStatus [<!ENTITY e0 'ha'>";
  for (int i = 1; i <= 9; ++i) {
    nested += "<!ENTITY e" + std::to_string(i) + " '" + repeat("&e" + std::to_string(i - 1) + ";", 10) + "'>";
  }
  nested += "]>" + Status("&e9;");
  // Without any nesting, 10,000 references to 30,000 characters make 300 million, which a limit on
  // depth alone would let through.
  const std::string flat =
      "<!DOCTYPE ScanStatus [<!ENTITY e '" + repeat("x", 30000) + "'>]>" + Status(repeat("&e;", 10000));

  for (const std::string& text : {nested, flat, Utf16(flat)}) {
    EXPECT_THAT([&] { Parse(text); }, IsAParseError());
  }
  // Many references are fine as long as they stay small: each &amp; gives one character, so this
  // text has to load in full.
  EXPECT_EQ(StateOf(Parse(Status(repeat("&amp;", 20000)))).size(), 20000u);
}

TEST_F(Loading, ReadsAFileWhateverItsName) {
  const Support::CTempFolder folder;
  // Taken as a URL, "#" would start a fragment and "%20" would turn into a space, so the name
  // shows that the path is used literally.
  const std::wstring path = folder / L"a#b%20c.xml";
  const auto failsNamingTheFile =
      ThrowsMessage<DataSourceUnavailableException>(HasSubstr("a#b%20c.xml: Parse error while loading: "));

  // The file is missing at first and then empty, and both give the same error. An empty file is
  // thus refused, unlike zero bytes in memory.
  EXPECT_THAT([&] { CRkScanXml::LoadFromFile(path); }, failsNamingTheFile);
  Support::WriteBytes(path, "");
  EXPECT_THAT([&] { CRkScanXml::LoadFromFile(path); }, failsNamingTheFile);
  // Blanks before the root are legal only because no XML declaration follows them.
  Support::WriteBytes(path, std::string(5000, ' ') + Status("Idle"));
  EXPECT_EQ(StateOf(CRkScanXml::LoadFromFile(path)), L"Idle");
}

TEST_F(Loading, ADestroyedDocumentLivesOnInItsCopies) {
  auto document = Parse(Status("Idle"));
  const auto copy = document;
  // Only this object lets go of the document; the copy made before still reads Idle at the end.
  document.DestroyDocument();

  EXPECT_THAT([&] { document.ScanStatus.exists(); }, ThrowsNullNode());
  EXPECT_THAT([&] { document.DestroyDocument(); }, ThrowsNullNode());
  // An object built around an element instead of a document cannot destroy anything, and the copy
  // it came from stays intact.
  EXPECT_THAT([&] { CRkScanXml(copy.ScanStatus.first()).DestroyDocument(); }, ThrowsNullNode());
  EXPECT_EQ(StateOf(copy), L"Idle");
}

using Saving = Loading;

TEST_F(Saving, WritesOneDeclarationAndLeavesTheDocumentAlone) {
  const auto document = Parse("<?xml version='1.0' encoding='ISO-8859-1'?>" + Status("\xE9"));
  const std::string text = Save(document, L"utf-8");
  EXPECT_THAT(text, StartsWith(R"(<?xml version="1.0" encoding="utf-8")"));
  // Dropping the first character breaks up the leading "<?xml", so one that is still found would
  // be a second declaration.
  EXPECT_THAT(text.substr(1), AllOf(Not(HasSubstr("<?xml")), HasSubstr(Status("\xC3\xA9"))));
  EXPECT_EQ(Save(document, L"utf-8"), text);

  const auto bare = Parse(Status("Idle"));
  EXPECT_THAT(Save(Parse(Status("\xC3\xA9"))),
              AllOf(StartsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"), HasSubstr(Status("\xC3\xA9"))));
  Save(bare);
  // Had saving put a declaration into the DOM, the first child would now be that node and not the
  // root element.
  EXPECT_TRUE(bare.GetNode().FirstChild().IsElement());

  // Whichever way the declaration gets there, the name is all that differs.
  std::string lower = Save(bare, L"utf-8");
  lower.replace(lower.find("utf-8"), 5, "UTF-8");
  EXPECT_EQ(lower, Save(bare));
}

// Wine's DOM writes no declaration of its own, so the text of a DOM that does is given here.
TEST(Declaration, TakesThePlaceOfOneThatTheTextBeginsWith) {
  const std::string ours = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  // A missing declaration is added with the line break that the text itself uses, LF or CRLF. One
  // already there is replaced whole, and what follows it stays as it was, even with no break at
  // all. The stylesheet instruction also begins with "<?xml" but must survive, so the character
  // after those five decides.
  const std::pair<std::string, std::string> cases[] = {
      {"<a/>\n", ours + "\n<a/>\n"},
      {"<a/>\r\n", ours + "\r\n<a/>\r\n"},
      {"<?xml version=\"1.0\"?>\r\n<a/>\r\n", ours + "\r\n<a/>\r\n"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<a/>\n", ours + "\n<a/>\n"},
      {"<?xml\tversion='1.0'?><a/>", ours + "<a/>"},
      {"<?xml-stylesheet href=\"s\"?>\n<a/>\n", ours + "\n<?xml-stylesheet href=\"s\"?>\n<a/>\n"},
  };
  for (const auto& [written, expected] : cases) {
    std::vector<uint8_t> text(written.begin(), written.end());
    RkXml::PutDeclaration(text, L"UTF-8");
    EXPECT_EQ(std::string(text.begin(), text.end()), expected) << written;
  }
}

TEST_F(Saving, OnlyUtf16HasAByteOrderMark) {
  const auto document = Parse(Status("Idle"));
  // Six bytes are the mark FF FE and then "<" and "?" at two bytes each. The s suffix keeps the
  // embedded zeros, where a plain C string would end.
  EXPECT_EQ(Save(document, L"utf-16").substr(0, 6), "\xFF\xFE<\0?\0"s);
  EXPECT_EQ(Save(document, L"UTF-16BE").substr(0, 4), "\0<\0?"s);
}

TEST_F(Saving, FailsRatherThanWriteWhatIsNotXml) {
  const auto fails =
      ThrowsMessage<RkXml::DataTargetUnavailableException>(StartsWith("COM error while saving: "));
  // The first object is default-constructed and the second has a document but no root; neither may
  // pass as empty output.
  EXPECT_THAT([] { Save(CRkScanXml()); }, fails);
  EXPECT_THAT([] { Save(CRkScanXml::CreateDocument()); }, fails);
}

TEST_F(Saving, TheSchemaLocationFollowsTheRoot) {
  EXPECT_THAT([] { CRkScanXml::CreateDocument().SetSchemaLocation(L"a.xsd"); },
              ThrowsMessage<RkXml::InvalidOperationException>(
                  "You have to add a root element before setting schema location."));

  // The leading comment makes sure that the root element is looked up, not just the first child.
  // The second call has to overwrite the attribute of the first.
  const auto plain = Parse("<!-- first --><a/>");
  plain.SetSchemaLocation(L"old.xsd");
  plain.SetSchemaLocation(L"a.xsd");
  EXPECT_THAT(Save(plain),
              AllOf(HasSubstr(R"(xsi:noNamespaceSchemaLocation="a.xsd")"), Not(HasSubstr("old"))));

  // A root in a namespace gets the pair "urn:a a.xsd" in schemaLocation, and the prefix i already
  // bound to the instance namespace is reused instead of declaring xsi.
  const auto declared =
      Parse("<a xmlns='urn:a' xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:schemaLocation='old'/>");
  declared.SetSchemaLocation(L"a.xsd");
  EXPECT_THAT(Save(declared), AllOf(HasSubstr(R"( i:schemaLocation="urn:a a.xsd")"), Not(HasSubstr("old")),
                                    Not(HasSubstr("xsi"))));
}

}  // namespace
