// Prints a document that spans three namespaces and holds awkward text, for checkwritten.sh.

#include "foundation/utils/os/comapartment.h"
#include "xmlbinding/rkscanxml.h"

int main() {
  // Declared first so that it is destroyed last, after the document has been released.
  const RkUtils::CComApartment com(COINIT_MULTITHREADED);
  const auto document = RkScanXml::CRkScanXml::CreateDocument();
  const auto destination = document.WalkupScanDestination.append();
  // Has to come after the append, since setting the location without a root element throws.
  document.SetSchemaLocation(L"Walkup.xsd");
  // Mixes a non-ASCII letter, characters that need escaping, and one beyond U+FFFF, which takes
  // two wchar_t units.
  destination.Hostname.append().set(L"B\u00FCro <&> \U0001F5A8");
  destination.Name.append().set(L"Desk");
  destination.LinkType.append().set(L"USB");

  const auto bytes = document.SaveToBinary(L"UTF-8");
  DWORD written = 0;
  return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr) ? 0
                                                                                                          : 1;
}
