/*
 * Carries single reads and writes to a device handle, each as one overlapped transfer with its own
 * timeout and wait interval. Both directions check their arguments, zero the byte count, fetch the
 * handle under the session lock and then meet in Run, which performs the transfer and reports the
 * count. The lock covers only the fetching, so it is not held during a transfer.
 */
#include "iostack/connection/iocommon.h"

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/results.h"

RK_LOG_MODULE(IOCommon);

namespace RkIOStack {
namespace {

// Detail level at which the transferred bytes themselves are traced, in both directions.
constexpr uint32_t kWireDetail = 7;

}  // namespace

HRESULT CIOCommon::Read(void* buffer, ULONG size, ULONG* bytesRead, RkUtils::IProgressSink* progress) {
  return ReadWithin(m_readTimeout, buffer, size, bytesRead, progress);
}

// The timeout holds for this call alone and leaves the stored one unchanged; the wait interval is
// still the stored one.
HRESULT CIOCommon::ReadWithin(ULONG timeout, void* buffer, ULONG size, ULONG* bytesRead,
                              RkUtils::IProgressSink* progress) {
  RK_TRACE_ARGS(trace, L"ulBufferSize=%lu", size);
  RkUtils::CProgressSteps steps(progress, 1);
  if (!buffer || !bytesRead) {
    return trace.Fail(IOError_Fail, L"Invalid argument, pBuffer = %d, pulBytesRead = %d", !!buffer,
                      !!bytesRead);
  }
  *bytesRead = 0;
  const SharedHandle device = OpenHandle();
  if (!device) return trace.Return(IOError_Fail);

  COverlappedTransfer transfer(COverlappedTransfer::kRead, device.get(), timeout, m_readWaitInterval, steps);
  const HRESULT result = Run(transfer, buffer, size, *bytesRead);
  // The view ends at the count, so the buffer needs no terminator, and a failed read shows only
  // the bytes that were counted.
  trace.Detail(kWireDetail, L"\r\n%S", std::string_view(static_cast<const char*>(buffer), *bytesRead));
  return trace.Return(result);
}

HRESULT CIOCommon::Write(const void* buffer, ULONG size, ULONG* bytesWritten,
                         RkUtils::IProgressSink* progress) {
  RK_TRACE_ARGS(trace, L"ulBufferSize=%lu", size);
  RkUtils::CProgressSteps steps(progress, 1);
  if (!buffer || !bytesWritten) {
    return trace.Fail(IOError_Fail, L"Invalid argument, pBuffer = %d, pulBytesWritten = %d", !!buffer,
                      !!bytesWritten);
  }
  *bytesWritten = 0;
  // Asked before the handle is fetched, so a write aborted here sends nothing and reports zero
  // bytes.
  if (!steps.ReportStatus(0)) {
    trace.Info(L"Operation was aborted before CIOCommon::Write");
    return trace.Return(IOError_Aborted);
  }
  const SharedHandle device = OpenHandle();
  if (!device) return trace.Return(IOError_Fail);

  COverlappedTransfer transfer(COverlappedTransfer::kWrite, device.get(), m_writeTimeout, m_writeWaitInterval,
                               steps);
  // Run takes one pointer type for both directions, hence the cast.
  const HRESULT result = Run(transfer, const_cast<void*>(buffer), size, *bytesWritten);
  if (trace.IsEnabled(RkLogging::LogFlag::Detail(kWireDetail))) {
    const std::string_view offered(static_cast<const char*>(buffer), size);
    trace.Detail(kWireDetail, L"\r\n%S", m_secretMask.Apply(offered, *bytesWritten));
  }
  return trace.Return(result);
}

// Gives an empty handle when none is open, which callers must check for.
CIOCommon::SharedHandle CIOCommon::OpenHandle() const {
  RK_TRACE(trace);
  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  if (!m_hIO) trace.Error(L"m_hIO == INVALID_HANDLE_VALUE, returning IOError_Fail");
  return m_hIO;
}

HRESULT CIOCommon::Run(COverlappedTransfer& transfer, void* buffer, ULONG size, ULONG& count) {
  // Held until return, so that writes as well as reads stay noted for the whole transfer.
  const auto busy = m_readLock.NoteTransfer();
  const HRESULT result = transfer.Run(buffer, size, m_spareEvent);
  count = transfer.Count();
  // Only a refused transfer raises the event; other failures reach the caller through the result
  // alone.
  if (transfer.WasRefused() && m_ioFailureEvent) SetEvent(m_ioFailureEvent.get());
  return result;
}

// Success codes other than S_OK also end in the default: S_FALSE becomes IOError_Fail.
HRESULT CIOCommon::MapDeviceManagerError(HRESULT result) {
  switch (result) {
    case S_OK: return S_OK;
    case DMError_DeviceRejected:
    case DMError_AccessDenied:
    case DMError_DeviceNotExist:
    case DMError_DeviceNotFound: return IOError_DeviceUnavailable;
    case Error_Cancelled: return IOError_Aborted;
    default: return IOError_Fail;
  }
}

ULONG CIOCommon::GetOpenTimeout() const {
  RK_TRACE(trace);
  return m_openTimeout;
}

void CIOCommon::SetOpenTimeout(ULONG timeout) {
  RK_TRACE(trace);
  m_openTimeout = timeout;
}

ULONG CIOCommon::GetReadTimeout() const {
  RK_TRACE(trace);
  return m_readTimeout;
}

// Read passes the value on by copy, so a change takes effect with the next Read.
void CIOCommon::SetReadTimeout(ULONG timeout) {
  RK_TRACE(trace);
  m_readTimeout = timeout;
}

ULONG CIOCommon::GetWriteTimeout() const {
  RK_TRACE(trace);
  return m_writeTimeout;
}

void CIOCommon::SetWriteTimeout(ULONG timeout) {
  RK_TRACE(trace);
  m_writeTimeout = timeout;
}

ULONG CIOCommon::GetReadWaitInterval() const {
  RK_TRACE(trace);
  return m_readWaitInterval;
}

void CIOCommon::SetReadWaitInterval(ULONG interval) {
  RK_TRACE(trace);
  m_readWaitInterval = interval;
}

ULONG CIOCommon::GetWriteWaitInterval() const {
  RK_TRACE(trace);
  return m_writeWaitInterval;
}

void CIOCommon::SetWriteWaitInterval(ULONG interval) {
  RK_TRACE(trace);
  m_writeWaitInterval = interval;
}

}  // namespace RkIOStack
