#pragma once

#include <windows.h>

#include <objbase.h>

namespace RkUtils {

// Keeps COM initialised on the thread that creates it, which is also the one to destroy it. A thread that is
// already in the other kind of apartment stays there, and can use COM all the same.
class CComApartment {
public:
  explicit CComApartment(COINIT model) noexcept : m_result(CoInitializeEx(nullptr, model)) {}
  ~CComApartment() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }

  CComApartment(const CComApartment&) = delete;
  CComApartment& operator=(const CComApartment&) = delete;

  HRESULT Result() const noexcept { return m_result == RPC_E_CHANGED_MODE ? S_FALSE : m_result; }

private:
  const HRESULT m_result;
};

}  // namespace RkUtils
