#include <windows.h>

#include <ddk/usbscan.h>
#include <winioctl.h>

#include <algorithm>

#include "driver/stillimage/basestihandler.h"
#include "foundation/utils/os/comapartment.h"
#include "foundation/utils/scopeexit.h"

namespace {

constexpr DWORD kLargestInterruptPacket = 0x8000;
constexpr int kAttempts = 50;
constexpr DWORD kRetryPauseMs = 100;
constexpr DWORD kPauseAfterEventMs = 1000;

constexpr auto kGetPipeInformation = L"CBaseStiHandler::GetUsbPipeInformation";
constexpr auto kGetPacket = L"CBaseStiHandler::GetUsbInterruptPacket";

RkUtils::UniqueHandle OpenPort(const std::wstring& port, DWORD flags) {
  return RkUtils::UniqueHandle(CreateFileW(port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_SYSTEM | flags, nullptr));
}

template <class Record>
bool Query(HANDLE device, DWORD control, Record& record) {
  DWORD returned = 0;
  return DeviceIoControl(device, control, nullptr, 0, &record, sizeof(record), &returned, nullptr);
}

void LogPipe(CLog2& log, const USBSCAN_PIPE_INFORMATION& pipe) {
  constexpr const wchar_t* kTypes[] = {L"CONTROL", L"ISOCHRONOUS", L"BULK", L"INTERRUPT"};
  if (const auto type = size_t(pipe.PipeType); type < std::size(kTypes)) {
    log.Logf(L"%s PipeType = %s", kGetPipeInformation, kTypes[type]);
  }
  log.Logf(L"%s Endpoint direction = %s", kGetPipeInformation, pipe.EndpointAddress & 0x80 ? L"IN" : L"OUT");
  log.Logf(L"%s Endpoint number = %d", kGetPipeInformation, pipe.EndpointAddress & 0x0F);
  log.Logf(L"%s MaximumPacketSize = %d", kGetPipeInformation, pipe.MaximumPacketSize);
  log.Logf(L"%s Polling Interval = %d milliseonds\n", kGetPipeInformation, pipe.Interval);
}

}  // namespace

void CBaseStiHandler::GetUsbPipeInformation() {
  const auto device = OpenPort(m_wstrUsbPort, 0);
  if (!device) return m_pLog->Logf(L"%s Failed to open device: %s", kGetPipeInformation, m_wstrUsbPort);

  CHANNEL_INFO sizes{};
  if (!HasInterruptPipe(device.get()) || !Query(device.get(), IOCTL_GET_CHANNEL_ALIGN_RQST, sizes)) return;
  m_pLog->Logf(L"%s Interrupt Pipe max packet size = %d bytes", kGetPipeInformation, sizes.EventChannelSize);
  m_pLog->Logf(L"%s Bulk IN Pipe max packet size = %d bytes", kGetPipeInformation, sizes.uReadDataAlignment);
  m_pLog->Logf(L"%s Bulk OUT Pipe max packet size = %d bytes", kGetPipeInformation,
               sizes.uWriteDataAlignment);
  if (sizes.EventChannelSize <= kLargestInterruptPacket) m_dwUsbInterruptPacketSize = sizes.EventChannelSize;
}

bool CBaseStiHandler::HasInterruptPipe(HANDLE device) {
  USBSCAN_PIPE_CONFIGURATION configuration{};
  if (!Query(device, IOCTL_GET_PIPE_CONFIGURATION, configuration)) return false;
  m_pLog->Logf(L"%s Number of USB transfer pipes = %d", kGetPipeInformation, configuration.NumberOfPipes);

  const std::span pipes(configuration.PipeInfo, std::min<ULONG>(configuration.NumberOfPipes, MAX_NUM_PIPES));
  for (const auto& pipe : pipes) LogPipe(*m_pLog, pipe);
  return std::ranges::count(pipes, USBSCAN_PIPE_INTERRUPT, &USBSCAN_PIPE_INFORMATION::PipeType) > 0;
}

void CBaseStiHandler::MonitorUsbInterrupts() {
  constexpr auto kFunction = L"CBaseStiHandler::MonitorUsbInterrupts";
  if (!OpenUsbInterruptPipe()) return;
  const RkUtils::ScopeExit closeDevice([&] {
    m_hUsbDevice.reset();
    m_pLog->Logf(L"%s exiting.", kFunction);
  });
  m_pLog->Logf(L"%s Successfully opened device: %s", kFunction, m_wstrUsbPort);

  // The derived class reads the device's documents on this thread.
  const RkUtils::CComApartment apartment(COINIT_MULTITHREADED);
  if (!UsbEventThreadInitAfterDeviceOpen()) return;
  try {
    for (DWORD total = 0; CollectUsbInterruptBlock(total);) {
      if (total > 0) ReportEvent(MapUsbInterruptToEventGuid(std::span(m_pUsbInterruptBuffer).first(total)));
    }
  } catch (const std::bad_alloc&) {
    // Monitoring ends, but the device is still told so.
  }
  UsbEventThreadDeinitBeforeDeviceClose();
}

bool CBaseStiHandler::OpenUsbInterruptPipe() {
  constexpr auto kFunction = L"CBaseStiHandler::OpenUsbInterruptPipe";
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    m_pLog->Logf(L"%s Attempt %d to open device", kFunction, attempt);
    if (!Pause(0)) {
      m_pLog->Logf(L"%s Shutdown detected. Exiting.", kFunction);
      return false;
    }
    m_hUsbDevice = OpenPort(m_wstrUsbPort, FILE_FLAG_OVERLAPPED);
    if (m_hUsbDevice) return true;
    Pause(kRetryPauseMs);
  }
  m_pLog->Logf(L"%s Failed to open device: %s", kFunction, m_wstrUsbPort);
  return false;
}

// A block ends when it is full, or with a packet that is not.
bool CBaseStiHandler::CollectUsbInterruptBlock(DWORD& total) {
  total = 0;
  DWORD received = 0;
  do {
    const DWORD wanted = std::min(m_dwUsbInterruptPacketSize, m_dwUsbInterruptBlockSize - total);
    if (!GetUsbInterruptPacket(std::span(m_pUsbInterruptBuffer).subspan(total, wanted), received,
                               total == 0)) {
      return false;
    }
    total += std::min(received, wanted);
  } while (received >= m_dwUsbInterruptPacketSize && total < m_dwUsbInterruptBlockSize);
  return true;
}

bool CBaseStiHandler::GetUsbInterruptPacket(std::span<BYTE> buffer, DWORD& received, bool first) {
  received = 0;
  for (int attempt = 1; attempt <= (first ? kAttempts : 1); ++attempt) {
    m_pLog->Logf(L"%s Attempt %d to call DeviceIoControl", kGetPacket, attempt);
    const PacketResult result = AwaitUsbInterruptPacket(buffer, received);
    if (result != PacketResult::Failed) return result == PacketResult::Received;
    if (!Pause(kRetryPauseMs)) break;
  }
  return false;
}

CBaseStiHandler::PacketResult CBaseStiHandler::AwaitUsbInterruptPacket(std::span<BYTE> buffer,
                                                                       DWORD& received) {
  const HANDLE device = m_hUsbDevice.get();
  OVERLAPPED request{};
  request.hEvent = m_hUsbEventThreadIO.get();
  if (!DeviceIoControl(device, IOCTL_WAIT_ON_DEVICE_EVENT, nullptr, 0, buffer.data(), DWORD(buffer.size()),
                       &received, &request) &&
      GetLastError() != ERROR_IO_PENDING) {
    m_pLog->Logf(L"%s DeviceIoControl failed: LastError=%d", kGetPacket, GetLastError());
    return PacketResult::Failed;
  }
  const RkUtils::ScopeExit resetEvent([&] { ResetEvent(request.hEvent); });

  const HANDLE events[] = {m_hUsbEventThreadShutdown.get(), request.hEvent};
  const DWORD woken = WaitForMultipleObjects(std::size(events), events, FALSE, INFINITE);
  if (woken == WAIT_OBJECT_0 + 1) {
    if (!GetOverlappedResult(device, &request, &received, TRUE)) {
      m_pLog->Logf(L"%s GetOverlappedResult failed: LastError=%d", kGetPacket, GetLastError());
      return PacketResult::Failed;
    }
    m_pLog->Logf(L"%s BytesReq=%d, BytesReceived=%d", kGetPacket, DWORD(buffer.size()), received);
    return PacketResult::Received;
  }

  if (woken == WAIT_OBJECT_0) {
    m_pLog->Logf(L"%s Shutdown detected.", kGetPacket);
  } else {
    m_pLog->Logf(L"%s WaitForMultipleObjects failed: RetVal=%d LastError=%d", kGetPacket, woken,
                 GetLastError());
  }
  // Until the cancelled request has ended, the system may still write to it and to the buffer.
  CancelIo(device);
  GetOverlappedResult(device, &request, &received, TRUE);
  return woken == WAIT_OBJECT_0 ? PacketResult::Stop : PacketResult::Failed;
}

// An interrupt that is no event leaves a pending one alone: the host may not have fetched it yet.
void CBaseStiHandler::ReportEvent(const GUID& event) {
  if (event == GUID_NULL) return;
  {
    const RkUtils::CAutoCriticalSection lock(m_csEvent);
    m_guidEvent = event;
    if (m_hStiEvent) SetEvent(m_hStiEvent);
  }
  Pause(kPauseAfterEventMs);
}

bool CBaseStiHandler::Pause(DWORD milliseconds) const {
  return WaitForSingleObject(m_hUsbEventThreadShutdown.get(), milliseconds) == WAIT_TIMEOUT;
}
