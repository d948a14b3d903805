#include "driver/server/registration.h"

#include <comcat.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <array>
#include <stdexcept>

#include "corvane.h"
#include "driver/server/registrar.h"
#include "driver/server/resource.h"
#include "foundation/utils/os/comapartment.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/scopeexit.h"

using Microsoft::WRL::ComPtr;

namespace {

std::wstring OwnPath() {
  std::wstring path = RkUtils::ModulePath(RkUtils::OwnModule());
  if (path.empty()) throw std::runtime_error("The module has no path.");
  return path;
}

std::wstring GuidText(const GUID& guid) {
  wchar_t text[39] = {};
  StringFromGUID2(guid, text, std::size(text));
  return text;
}

CRegistrar LoadScript() {
  const HMODULE module = RkUtils::OwnModule();
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(IDR_SCANNER), L"REGISTRY");
  const auto* ascii =
      resource ? static_cast<const char*>(LockResource(LoadResource(module, resource))) : nullptr;
  if (!ascii) throw std::runtime_error("The module has no registration script.");

  return {std::wstring(ascii, ascii + SizeofResource(module, resource)),
          {{L"%MODULE%", OwnPath()},
           {L"%CLSID%", GuidText(CLSID_scanner)},
           {L"%LIBID%", GuidText(LIBID_DRIVERLib)}}};
}

HRESULT ChangeCategories(decltype(&ICatRegister::RegisterClassImplCategories) change) {
  std::array categories{CATID_CorvaneScanner, CATID_CorvaneFeeder, CATID_CorvaneStiHandler};
  ComPtr<ICatRegister> manager;
  const HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(manager.GetAddressOf()));
  return FAILED(hr) ? hr : (manager.Get()->*change)(CLSID_scanner, categories.size(), categories.data());
}

HRESULT RegisterTypeLibrary() {
  std::wstring path = OwnPath();
  ComPtr<ITypeLib> library;
  const HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.GetAddressOf());
  return FAILED(hr) ? hr : RegisterTypeLib(library.Get(), path.data(), nullptr);
}

HRESULT UnregisterTypeLibrary() {
  ComPtr<ITypeLib> library;
  TLIBATTR* identity = nullptr;
  HRESULT hr = LoadTypeLibEx(OwnPath().c_str(), REGKIND_NONE, library.GetAddressOf());
  if (SUCCEEDED(hr)) hr = library->GetLibAttr(&identity);
  if (FAILED(hr)) return hr;

  const RkUtils::ScopeExit release([&] { library->ReleaseTLibAttr(identity); });
  return UnRegisterTypeLib(identity->guid, identity->wMajorVerNum, identity->wMinorVerNum, identity->lcid,
                           identity->syskind);
}

using Step = HRESULT (*)();

HRESULT Run(std::initializer_list<Step> steps) noexcept {
  // Not every installer initialises COM before it calls, and the categories need it.
  const RkUtils::CComApartment apartment(COINIT_APARTMENTTHREADED);
  try {
    for (const Step step : steps) {
      if (const HRESULT hr = step(); FAILED(hr)) return hr;
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

HRESULT RegisterServer() noexcept {
  return Run({
      [] { return LoadScript().Register(); },
      [] { return ChangeCategories(&ICatRegister::RegisterClassImplCategories); },
      RegisterTypeLibrary,
  });
}

HRESULT UnregisterServer() noexcept {
  return Run({
      [] { return ChangeCategories(&ICatRegister::UnRegisterClassImplCategories); },
      [] { return LoadScript().Unregister(); },
      UnregisterTypeLibrary,
  });
}
