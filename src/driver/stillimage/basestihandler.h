#pragma once

#include <windows.h>

#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "corvane.h"
#include "driver/toolkitlog/log2.h"
#include "foundation/utils/os/sync.h"
#include "foundation/utils/os/thread.h"

// Watches a USB scanner's interrupt pipe on a thread of its own and tells the host's still-image service when
// an interrupt stands for an event. Which events there are is for a derived class to say, whose destructor
// must call StopMonitoring before the thread loses what it uses. The COM object owns it, and any host thread
// may call it.
class CBaseStiHandler {
public:
  explicit CBaseStiHandler(CLog2* log) : m_pLog(log) {}
  virtual ~CBaseStiHandler() = default;

  // Succeeds even when it finds that the device cannot be monitored. The host then simply gets no events.
  virtual HRESULT StiInitialize(const wchar_t* port, ULONG ioType, ULONG capabilities, HKEY deviceKey,
                                ULONG* errorCode);
  virtual HRESULT GetNumStiEvents(ULONG* count) = 0;
  virtual HRESULT GetStiEventInfo(ULONG index, STI_EVENT_INFO* info) = 0;
  // The event stays the host's. Once this has returned, the previous one is not touched again.
  virtual HRESULT SetStiEventHandle(HANDLE event);
  // Hands out the pending event once, and GUID_NULL when there is none.
  virtual HRESULT GetStiEventGuid(GUID* event);
  virtual HRESULT EnableStiEventMonitoring();
  virtual HRESULT DisableStiEventMonitoring(LONG isDeviceDisconnected);

protected:
  // These three run on the monitoring thread. The last is called only when the second has returned true.
  virtual GUID MapUsbInterruptToEventGuid(std::span<const BYTE> interrupt) = 0;
  virtual bool UsbEventThreadInitAfterDeviceOpen() = 0;
  virtual void UsbEventThreadDeinitBeforeDeviceClose() = 0;

  void StopMonitoring() noexcept;
  bool IsDeviceDisconnected() const { return m_IsDeviceDisconnected; }
  // A pause of the monitoring thread. False when a shutdown has cut it short.
  bool Pause(DWORD milliseconds) const;

  CLog2* const m_pLog;

private:
  enum class PacketResult { Received, Failed, Stop };

  void GetUsbPipeInformation();
  bool HasInterruptPipe(HANDLE device);
  bool InitForUsbEventThread();
  HRESULT StartUsbEventThread();
  void StopUsbEventThread();

  void MonitorUsbInterrupts();
  bool OpenUsbInterruptPipe();
  bool CollectUsbInterruptBlock(DWORD& total);
  bool GetUsbInterruptPacket(std::span<BYTE> buffer, DWORD& received, bool first);
  PacketResult AwaitUsbInterruptPacket(std::span<BYTE> buffer, DWORD& received);
  void ReportEvent(const GUID& event);

  // Held while the thread is started or stopped. What follows it changes only while there is no thread.
  RkUtils::CCriticalSection m_csControl;
  std::wstring m_wstrUsbPort;
  ULONG m_dwUsbEventsIOType = 0;
  DWORD m_dwUsbInterruptPacketSize = 0;
  DWORD m_dwUsbInterruptBlockSize = 0;
  std::vector<BYTE> m_pUsbInterruptBuffer;
  RkUtils::UniqueHandle m_hUsbEventThreadIO;
  RkUtils::UniqueHandle m_hUsbEventThreadShutdown;

  RkUtils::CCriticalSection m_csEvent;
  HANDLE m_hStiEvent = nullptr;
  GUID m_guidEvent = GUID_NULL;

  std::atomic<bool> m_IsDeviceDisconnected = false;
  RkUtils::UniqueHandle m_hUsbDevice;
  RkUtils::CThread m_hUsbEventThread;
};
