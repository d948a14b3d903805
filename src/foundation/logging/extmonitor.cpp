#include "foundation/logging/extmonitor.h"

#include <objbase.h>
#include <oleauto.h>

#include "foundation/utils/os/bstr.h"
#include "foundation/utils/os/registry.h"

namespace RkLogging {
namespace {

namespace Registry = RkUtils::Registry;
using RkUtils::UniqueBstr;

// The bits of ExtMonitorFlags.
constexpr DWORD kSendClassEntries = 0x1;
constexpr DWORD kSendFunctionEntries = 0x2;
constexpr DWORD kSendFunctionExits = 0x4;

UniqueBstr NameOrUnknown(const std::wstring& text) {
  return UniqueBstr(SysAllocString(text.empty() ? L"<unknown>" : text.c_str()));
}

}  // namespace

CExtMonitorBlock::~CExtMonitorBlock() {
  // On any other thread this would undo an initialisation that belongs to the host.
  if (m_comThread == GetCurrentThreadId()) CoUninitialize();
}

void CExtMonitorBlock::ReadSettings(HKEY programKey, const std::wstring& program) {
  const std::wstring text = Registry::ReadText(programKey, L"ExtMonitorCLSID").value_or(L"");
  if (text.empty()) return;

  m_flags = Registry::ReadNumber(programKey, L"ExtMonitorFlags").value_or(m_flags);
  if (text == m_classId) return;
  m_classId = text;
  if (CLSID classId; SUCCEEDED(CLSIDFromString(text.c_str(), &classId))) {
    Replace(classId, programKey, program);
  }
}

void CExtMonitorBlock::Replace(const CLSID& classId, HKEY programKey, const std::wstring& program) {
  if (!m_comThread && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    m_comThread = GetCurrentThreadId();
  }

  if (ILogMonitor* previous = std::exchange(m_monitor, nullptr)) {
    previous->Close(NameOrUnknown(program).get());
    previous->Release();
  }

  void* created = nullptr;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_ILogMonitor, &created))) return;
  m_monitor = static_cast<ILogMonitor*>(created);

  const std::wstring parameterFile = Registry::ReadText(programKey, L"ExtMonitorParmFile").value_or(L"");
  m_monitor->Init(UniqueBstr(SysAllocString(parameterFile.c_str())).get(),
                  NameOrUnknown(parameterFile).get());
}

HRESULT CExtMonitorBlock::ClassEntered(const std::wstring& name) {
  if (!m_monitor || name == m_lastClassName) return E_NOTIMPL;
  m_lastClassName = name;
  return Send(kSendClassEntries, &ILogMonitor::ClassEntered, name);
}

HRESULT CExtMonitorBlock::FunctionEntered(const std::wstring& name) const {
  return Send(kSendFunctionEntries, &ILogMonitor::FunctionEntered, name);
}

HRESULT CExtMonitorBlock::FunctionExited(const std::wstring& name) const {
  return Send(kSendFunctionExits, &ILogMonitor::FunctionExited, name);
}

HRESULT CExtMonitorBlock::Send(DWORD flag, Notification notification, const std::wstring& text) const {
  if (!m_monitor || !(m_flags & flag)) return E_NOTIMPL;
  return (m_monitor->*notification)(NameOrUnknown(text).get());
}

}  // namespace RkLogging
