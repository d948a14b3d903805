#pragma once

#include <windows.h>

#include <oaidl.h>

#include <optional>
#include <string>

namespace RkLogging {

inline constexpr IID IID_ILogMonitor = {
    0x7C1E5B42, 0x9D36, 0x4F0A, {0xB8, 0x71, 0x2E, 0x64, 0xC5, 0x0D, 0x93, 0xAF}};

// A COM object outside the driver that is told of function entries and exits.
struct ILogMonitor : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Init(BSTR parameterFile, BSTR title) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close(BSTR program) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClassEntered(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE FunctionEntered(BSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE FunctionExited(BSTR name) = 0;
};

// The external monitor, of which a process has at most one. The logging threads call it, under the lock of
// the configuration store. A notification that is not sent gives E_NOTIMPL.
class CExtMonitorBlock {
public:
  static constexpr wchar_t kName[] = L"ExtMonitor";
  static constexpr DWORD kMappingSize = 128;

  ~CExtMonitorBlock();

  // Replaces the monitor when the key names another class.
  void ReadSettings(HKEY programKey, const std::wstring& program);

  HRESULT ClassEntered(const std::wstring& name);
  HRESULT FunctionEntered(const std::wstring& name) const;
  HRESULT FunctionExited(const std::wstring& name) const;

private:
  using Notification = HRESULT (STDMETHODCALLTYPE ILogMonitor::*)(BSTR);

  HRESULT Send(DWORD flag, Notification notification, const std::wstring& text) const;
  void Replace(const CLSID& classId, HKEY programKey, const std::wstring& program);

  // Never released at exit: the block goes under the loader lock, when the monitor's code may be gone.
  ILogMonitor* m_monitor = nullptr;
  // The thread on which COM was initialised for the monitor.
  std::optional<DWORD> m_comThread;
  std::wstring m_classId;
  std::wstring m_lastClassName;
  DWORD m_flags = 0;
};

}  // namespace RkLogging
