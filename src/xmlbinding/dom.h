#pragma once

#include <windows.h>

#include <comdef.h>
#include <msxml2.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

#include "foundation/utils/os/bstr.h"

// Helpers for calling MSXML. Only the binding's own sources include this; its headers are large.
namespace RkXml::Dom {

using Microsoft::WRL::ComPtr;

inline void Check(HRESULT hr) {
  if (FAILED(hr)) throw _com_error(hr);
}

inline _bstr_t ToBstr(std::wstring_view text) {
  const BSTR copy = SysAllocStringLen(text.data(), UINT(text.size()));
  if (!copy) throw _com_error(E_OUTOFMEMORY);
  return _bstr_t(copy, false);
}

// Reads a property of type BSTR. One that has no value reads as empty.
template <class Object, class Getter>
std::wstring GetString(Object* object, Getter getter) {
  BSTR value = nullptr;
  Check((object->*getter)(&value));
  if (!value) return {};
  const RkUtils::UniqueBstr owner(value);
  return {value, SysStringLen(value)};
}

template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  if (FAILED(object->QueryInterface(iid, &result))) throw _com_error(E_POINTER);
  return result;
}

// Throws E_POINTER when the object is not a document.
ComPtr<IXMLDOMDocument2> AsDocument(IUnknown* object);

// A new empty document, set up to parse text that nobody vouches for.
ComPtr<IXMLDOMDocument2> CreateDocument();

}  // namespace RkXml::Dom
