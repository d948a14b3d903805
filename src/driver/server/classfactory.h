#pragma once

#include "driver/server/comobject.h"

// The class object of `Class`. It is a static object without state, so it needs neither a count nor a lock.
template <class Class>
class CClassFactory final : public IClassFactory {
public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = FindInterfaceAmong<IUnknown, IClassFactory>(this, iid);
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return CComObject<Class>::CreateInstance(outer, iid, object);
  }

  STDMETHODIMP LockServer(BOOL lock) override {
    lock ? g_comModule.Lock() : g_comModule.Unlock();
    return S_OK;
  }
};
