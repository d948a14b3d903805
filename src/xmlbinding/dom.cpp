/*
 * Creates MSXML documents and sets them up before a caller can load into them; failing to create
 * or start the object surfaces as E_POINTER, whatever COM reported.
 */
#include "xmlbinding/dom.h"

namespace RkXml::Dom {
namespace {

// The toolchain has neither of these two in its libraries.
constexpr CLSID kDomDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
constexpr IID kIidDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

}  // namespace

ComPtr<IXMLDOMDocument2> AsDocument(IUnknown* object) {
  return Query<IXMLDOMDocument2>(object, kIidDocument2);
}

ComPtr<IXMLDOMDocument2> CreateDocument() {
  ComPtr<IUnknown> object;
  if (FAILED(CoCreateInstance(kDomDocument60, nullptr, CLSCTX_ALL, IID_IUnknown, &object)) ||
      FAILED(OleRun(object.Get()))) {
    throw _com_error(E_POINTER);
  }

  auto document = AsDocument(object.Get());
  // MSXML 6 refuses a DOCTYPE by default. With this off such texts load, and resolveExternals
  // below keeps their external parts from being fetched.
  Check(document->setProperty(ToBstr(L"ProhibitDTD"), _variant_t(false)));
  Check(document->put_validateOnParse(VARIANT_FALSE));
  Check(document->put_resolveExternals(VARIANT_FALSE));
  Check(document->put_preserveWhiteSpace(VARIANT_FALSE));
  // Makes load() return only when parsing is over, so the parse error can be read right after it.
  Check(document->put_async(VARIANT_FALSE));
  return document;
}

}  // namespace RkXml::Dom
