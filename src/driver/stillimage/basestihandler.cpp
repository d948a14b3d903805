#include "driver/stillimage/basestihandler.h"

#include <algorithm>
#include <utility>

using RkUtils::CAutoCriticalSection;

namespace {

// The host's STI_GENCAP_NOTIFICATIONS.
constexpr ULONG kNotificationsCapability = 0x1;

}  // namespace

HRESULT CBaseStiHandler::StiInitialize(const wchar_t* port, ULONG ioType, ULONG capabilities, HKEY, ULONG*) {
  if (!port) return E_POINTER;
  const CAutoCriticalSection lock(m_csControl);

  // A thread that is running uses the port, the buffer and the events that are about to be replaced.
  const bool wasMonitoring = m_hUsbEventThread.get() != nullptr;
  if (wasMonitoring) StopUsbEventThread();

  HRESULT hr = S_OK;
  m_wstrUsbPort = port;
  if ((capabilities & kNotificationsCapability) && ioType == C_IO_USB) {
    GetUsbPipeInformation();
    ULONG eventCount = 0;
    if (m_dwUsbInterruptPacketSize != 0) hr = GetNumStiEvents(&eventCount);
    if (eventCount > 0) m_dwUsbEventsIOType = InitForUsbEventThread() ? ioType : 0;
  }
  return SUCCEEDED(hr) && wasMonitoring && m_dwUsbEventsIOType ? StartUsbEventThread() : hr;
}

HRESULT CBaseStiHandler::SetStiEventHandle(HANDLE event) {
  m_pLog->Logf(L"%s hEvent=0x%x", L"CBaseStiHandler::SetStiEventHandle", HandleToULong(event));
  const CAutoCriticalSection lock(m_csEvent);
  m_hStiEvent = event;
  return S_OK;
}

HRESULT CBaseStiHandler::GetStiEventGuid(GUID* event) {
  if (!event) return E_POINTER;
  const CAutoCriticalSection lock(m_csEvent);
  *event = std::exchange(m_guidEvent, GUID_NULL);
  return S_OK;
}

HRESULT CBaseStiHandler::EnableStiEventMonitoring() {
  const CAutoCriticalSection lock(m_csControl);
  m_IsDeviceDisconnected = false;
  return m_dwUsbEventsIOType ? StartUsbEventThread() : S_OK;
}

HRESULT CBaseStiHandler::DisableStiEventMonitoring(LONG isDeviceDisconnected) {
  const CAutoCriticalSection lock(m_csControl);
  m_IsDeviceDisconnected = isDeviceDisconnected != 0;
  m_pLog->Logf(L"%s m_IsDeviceDisconnected=%d", L"CBaseStiHandler::DisableStiEventMonitoring",
               isDeviceDisconnected);
  if (m_dwUsbEventsIOType) StopUsbEventThread();
  return S_OK;
}

void CBaseStiHandler::StopMonitoring() noexcept {
  if (const HRESULT hr = DisableStiEventMonitoring(FALSE); FAILED(hr)) {
    m_pLog->Logf(L"%s Error!. DisableStiEventMonitoring(FALSE) returns hResult=0x%x",
                 L"CBaseStiHandler::~CBaseStiHandler", hr);
  }
  SetStiEventHandle(nullptr);
}

bool CBaseStiHandler::InitForUsbEventThread() {
  constexpr auto kFunction = L"CBaseStiHandler::InitForUsbEventThread";
  m_dwUsbInterruptBlockSize = std::max(m_dwUsbInterruptBlockSize, m_dwUsbInterruptPacketSize);
  m_pLog->Logf(L"%s: m_dwUsbInterruptBlockSize = %d bytes", kFunction, m_dwUsbInterruptBlockSize);
  try {
    m_pUsbInterruptBuffer.resize(m_dwUsbInterruptBlockSize);
  } catch (const std::bad_alloc&) {
    return false;
  }

  const auto create = [&](RkUtils::UniqueHandle& event, const wchar_t* name) {
    event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) {
      m_pLog->Logf(L"%s CreateEvent failed for %s, GetLastError=%d", kFunction, name, GetLastError());
    }
    return bool(event);
  };
  return create(m_hUsbEventThreadIO, L"m_hUsbEventThreadIO") &&
         create(m_hUsbEventThreadShutdown, L"m_hUsbEventThreadShutdown");
}

HRESULT CBaseStiHandler::StartUsbEventThread() {
  constexpr auto kFunction = L"CBaseStiHandler::StartUsbEventThread";
  if (m_hUsbEventThread.get()) {
    m_pLog->Logf(L"%s: thread already started.", kFunction);
    return S_OK;
  }
  m_pLog->Logf(L"%s: starting thread...", kFunction);
  return m_hUsbEventThread.Start([this] { MonitorUsbInterrupts(); });
}

void CBaseStiHandler::StopUsbEventThread() {
  constexpr auto kFunction = L"CBaseStiHandler::StopUsbEventThread";
  if (!m_hUsbEventThread.get()) {
    m_pLog->Logf(L"%s: thread already stopped.", kFunction);
    return;
  }
  m_pLog->Logf(L"%s: stopping thread...", kFunction);
  SetEvent(m_hUsbEventThreadShutdown.get());
  m_hUsbEventThread.Join();
  ResetEvent(m_hUsbEventThreadShutdown.get());
  m_pLog->Logf(L"%s: stopped thread.", kFunction);
}
