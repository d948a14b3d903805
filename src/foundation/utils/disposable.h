#pragma once

#include <windows.h>

#include <atomic>
#include <string>

// The counted lifetime of every device-model and I/O object. Interfaces derive from it virtually, so an
// object has one count however many it implements. Hold one in a RefPtr.
class IDisposable {
public:
  virtual ULONG Release() noexcept = 0;
  virtual ULONG Dispose() noexcept = 0;
  virtual ULONG Retain() noexcept = 0;
  virtual ULONG AddRef() noexcept = 0;
  // An object that is kept alive survives a count of zero.
  virtual void SetKeepAlive(bool keepAlive) noexcept = 0;
  virtual bool IsKeepAlive() const noexcept = 0;

  template <class Interface>
  HRESULT QueryInterface(Interface** out) noexcept {
    if (!out) return E_INVALIDARG;
    *out = dynamic_cast<Interface*>(this);
    if (!*out) return E_NOINTERFACE;
    Retain();
    return S_OK;
  }

protected:
  ~IDisposable() = default;
};

namespace RkUtils {

// The count behind IDisposable. It starts at zero, and any thread may change it.
class CDisposable : public virtual IDisposable {
public:
  CDisposable(const CDisposable&) = delete;
  CDisposable& operator=(const CDisposable&) = delete;

protected:
  CDisposable() = default;
  virtual ~CDisposable() = default;

  virtual ULONG AddRefImpl() noexcept;
  virtual ULONG DisposeImpl() noexcept;
  virtual void SetKeepAliveImpl(bool keepAlive) noexcept { m_keepAlive = keepAlive; }
  virtual bool IsKeepAliveImpl() const noexcept { return m_keepAlive; }
  virtual std::string GetRuntimeTypeName() const { return {}; }

  // For log lines; empty when the class gives no name.
  std::wstring GetTypeName() noexcept;

private:
  std::atomic<ULONG> m_count = 0;
  std::atomic<bool> m_keepAlive = false;
  std::wstring m_typeName;
};

}  // namespace RkUtils

// The base of every concrete disposable class, beside the interfaces that it implements.
class IDisposableImpl : public RkUtils::CDisposable {
public:
  ULONG Release() noexcept final { return DisposeImpl(); }
  ULONG Dispose() noexcept final { return DisposeImpl(); }
  ULONG Retain() noexcept final { return AddRefImpl(); }
  ULONG AddRef() noexcept final { return AddRefImpl(); }
  void SetKeepAlive(bool keepAlive) noexcept final { SetKeepAliveImpl(keepAlive); }
  bool IsKeepAlive() const noexcept final { return IsKeepAliveImpl(); }

protected:
  std::string GetRuntimeTypeName() const override;
};
