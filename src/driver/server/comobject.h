#pragma once

#include <windows.h>

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <new>

#include "driver/server/commodule.h"

// The pointer for `iid` among the listed interfaces of an object, without a reference. Null when none fits.
template <class... Interfaces, class Object>
IUnknown* FindInterfaceAmong(Object* object, REFIID iid) noexcept {
  IUnknown* found = nullptr;
  (void)((iid == __uuidof(Interfaces) && (found = static_cast<Interfaces*>(object))) || ...);
  return found;
}

// Makes a COM object of `Class`, which brings everything but IUnknown: its interfaces, and FindInterface,
// FinalConstruct and FinalRelease. It lives by its reference count, and any thread may call it.
//
// There is one form for both uses. The interfaces always pass IUnknown's calls to a controlling object, which
// is the host's when the host aggregates this one, and otherwise the object's own inner IUnknown.
template <class Class>
class CComObject final : public Class {
public:
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;

    try {
      auto* created = new CComObject(outer);
      const Microsoft::WRL::ComPtr<IUnknown> inner = &created->m_inner;
      const HRESULT hr = created->FinalConstruct();
      return FAILED(hr) ? hr : inner->QueryInterface(iid, object);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return m_controlling->QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return m_controlling->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_controlling->Release(); }

private:
  class CInner final : public IUnknown {
  public:
    explicit CInner(CComObject& owner) : m_owner(owner) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
      if (!object) return E_POINTER;
      IUnknown* found = iid == IID_IUnknown ? this : m_owner.FindInterface(iid);
      *object = found;
      if (!found) return E_NOINTERFACE;
      found->AddRef();
      return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }

    STDMETHODIMP_(ULONG) Release() override {
      const ULONG remaining = --m_references;
      if (remaining == 0) m_owner.Destroy();
      return remaining;
    }

  private:
    CComObject& m_owner;
    std::atomic<ULONG> m_references = 0;
  };

  explicit CComObject(IUnknown* outer) : m_controlling(outer ? outer : &m_inner) { g_comModule.Lock(); }

  void Destroy() noexcept {
    this->FinalRelease();
    delete this;
    g_comModule.Unlock();
  }

  CInner m_inner{*this};
  // Holds no reference: the controlling object owns this one.
  IUnknown* const m_controlling;
};
