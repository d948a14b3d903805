#include "iostack/bufferedhttptransaction.h"

#include <algorithm>
#include <cstring>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/comapartment.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

using RkLogging::LogFlag::kDebug;

constexpr DWORD kCancelTimeout = 60000;
constexpr DWORD kDestructionTimeout = 5000;
// More than any page has. The owner waits for the end of what is discarded, so it must have one.
constexpr uint64_t kMostBytesDiscarded = UINT32_MAX;

// Waking the owner holds the worker up, so an owner that wants several buffers is woken once for them all,
// the one that it wants only part of included. The rest of the ring keeps the worker busy while they are
// emptied.
constexpr ULONG kLargestBatch = CBufferedHTTPTransaction::kBufferCount / 3;

// Cancels an operation, even in the middle of a read, once another thread has raised the flag.
class CAbortSink : public RkUtils::IProgressSink {
public:
  explicit CAbortSink(const std::atomic<bool>& abort) : m_abort(abort) {}
  bool OnProgress(double, uint32_t, va_list) override { return !m_abort; }

private:
  const std::atomic<bool>& m_abort;
};

}  // namespace

CBufferedHTTPTransaction::~CBufferedHTTPTransaction() {
  RK_TRACE(trace);
  if (!m_worker.get()) return;

  Cancel();
  if (WaitForSingleObject(m_worker.get(), kDestructionTimeout) != WAIT_OBJECT_0) {
    trace.Error(L"WaitForSingleObject failed!");
    // The worker cannot be left behind: it uses this object, the caller's parameters and the module's code.
    m_abortRead = true;
  }
  m_worker.Join();
}

HRESULT CBufferedHTTPTransaction::Initialize(IDeviceConnection* connection) {
  RK_TRACE(trace);
  if (!connection || m_worker.IsRunning()) return trace.Return(E_FAIL);

  m_worker.Join();
  m_pReadBuffer = nullptr;
  m_readIndex = m_fillIndex = 0;
  m_buffersHeld = 1;
  m_bytesDiscarded = 0;
  m_cancelled = m_discard = false;
  m_cancelEvent.reset();

  m_pIHTTPClient = CreateHTTPClient(connection);
  if (!m_pIHTTPClient) return trace.Return(E_FAIL);
  try {
    m_ring.assign(size_t{kBufferCount} * kBufferSize, 0);
  } catch (const std::bad_alloc&) {
    return trace.Fail(E_FAIL, L"Exception through creating buffers");
  }
  for (ULONG index = 0; index < kBufferCount; ++index) {
    m_buffers[index] = {.data = m_ring.data() + size_t{index} * kBufferSize};
  }

  // The worker starts with the first buffer in its hands.
  RK_RETURN_IF_FAILED(trace, m_fullSemaphore.Create(0));
  RK_RETURN_IF_FAILED(trace, m_emptySemaphore.Create(kBufferCount - 1));
  m_cancelEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  return m_cancelEvent ? S_OK : trace.Fail(E_FAIL, L"Error creating event (%d)", GetLastError());
}

HRESULT CBufferedHTTPTransaction::StartTransaction(IHTTPNavigateParams* params) {
  RK_TRACE(trace);
  const bool initialized = bool(m_cancelEvent);
  if (!params || !initialized || m_worker.get()) return trace.Return(E_FAIL);
  m_pParams = params;
  return trace.Return(SUCCEEDED(m_worker.Start([this] { WorkerThread(); })) ? S_OK : E_FAIL);
}

HRESULT CBufferedHTTPTransaction::ReadData(void* destination, ULONG size, ULONG* bytesRead) {
  RK_TRACE(trace);
  if (!bytesRead) return trace.Return(E_POINTER);
  *bytesRead = 0;
  if (m_discard) return S_OK;

  if (!m_pReadBuffer) {
    if (const HRESULT result = WaitForFullBuffer(size); result != S_OK) return trace.Return(result);
    m_pReadBuffer = &m_buffers[m_readIndex];
  }

  trace.Log(kDebug, L"Reading bytes from buff (%d)", m_readIndex);
  Buffer& buffer = *m_pReadBuffer;
  *bytesRead = std::min(size, buffer.fill - buffer.readPosition);
  if (destination) std::memcpy(destination, buffer.data + buffer.readPosition, *bytesRead);
  buffer.readPosition += *bytesRead;
  if (buffer.readPosition < buffer.fill) return S_OK;

  m_pReadBuffer = nullptr;
  m_readIndex = (m_readIndex + 1) % kBufferCount;
  m_emptySemaphore.Release();
  trace.Log(kDebug, L"Releasing Empty Semaphore, next buffer to consume = (%d)", m_readIndex);
  return trace.Return(*bytesRead > 0 ? S_OK : S_FALSE);
}

// S_FALSE when there will be no more.
HRESULT CBufferedHTTPTransaction::WaitForFullBuffer(ULONG bytesWanted) {
  RK_TRACE(trace);
  const ULONG buffers = bytesWanted / kBufferSize + (bytesWanted % kBufferSize != 0);
  const ULONG batch = std::clamp<ULONG>(buffers, 1, kLargestBatch);
  const auto outcome = m_fullSemaphore.Take(m_worker.get(), batch);
  if (outcome == CRingSemaphore::Outcome::Taken) return S_OK;
  if (outcome == CRingSemaphore::Outcome::Failed) {
    return trace.Fail(
        E_FAIL, L"BufferedHTTPTransaction::ReadData: WaitForMultipleObjects failed (E_FAIL) with error (%d)",
        GetLastError());
  }

  if (FAILED(m_httpClientError)) {
    return trace.Fail(m_httpClientError,
                      L"BufferedHTTPTransaction::ReadData: WAIT_OBJECT_0 failed (m_httpClientError (0x%08X) "
                      L"with error (%d)",
                      m_httpClientError, GetLastError());
  }
  return trace.Return(S_FALSE);
}

bool CBufferedHTTPTransaction::WaitUntilComplete(DWORD timeoutMs) const {
  RK_TRACE(trace);
  return m_worker.get() && WaitForSingleObject(m_worker.get(), timeoutMs) != WAIT_TIMEOUT;
}

HRESULT CBufferedHTTPTransaction::CancelTransaction() {
  RK_TRACE(trace);
  Cancel();
  if (WaitForSingleObject(m_worker.get(), kCancelTimeout) == WAIT_OBJECT_0) return S_OK;
  return trace.Fail(E_FAIL, L"WaitForSingleObject failed (%d)", GetLastError());
}

void CBufferedHTTPTransaction::Cancel() {
  m_cancelled = true;
  if (m_cancelEvent) SetEvent(m_cancelEvent.get());
}

// The owner never looks at a buffer again, so the worker may have any. It needs one more at most: once it has
// seen the flag it stays with those that it holds.
void CBufferedHTTPTransaction::DiscardRemainder() {
  RK_TRACE(trace);
  m_discard = true;
  m_emptySemaphore.Release();
}

void CBufferedHTTPTransaction::WorkerThread() {
  RK_TRACE(trace);
  const RkUtils::CComApartment apartment(COINIT_APARTMENTTHREADED);
  try {
    m_httpClientError = trace.Return(Transfer());
  } catch (...) {
    m_httpClientError = trace.ReturnCaught();
  }
  // The last buffer, which may be empty.
  if (SUCCEEDED(m_httpClientError)) m_fullSemaphore.Release();
}

HRESULT CBufferedHTTPTransaction::Transfer() {
  RK_TRACE(trace);
  ContentBuffer content;
  TakeFollowingEmptyBuffers();
  PointAtFillBuffers(content, 0);
  m_pParams->SetContentBuffer(&content);
  m_pParams->SetReadContentParam(this);
  m_pParams->SetReadContentCallback(HTTPClientCallback);
  const RkUtils::ScopeExit detach([this] {
    m_pParams->SetContentBuffer(nullptr);
    m_pParams->SetReadContentParam(nullptr);
    m_pParams->SetReadContentCallback(nullptr);
  });

  CAbortSink progress(m_abortRead);
  const HRESULT result = m_pIHTTPClient->Navigate(m_pParams, &progress);
  RK_RETURN_IF_FAILED(trace, result);

  const ULONG status = m_pIHTTPClient->GetStatusCode();
  if (!HTTPStatus::IsSuccess(status)) return trace.Return(MakeHTTPStatusResult(status));
  // Part of a page is not a page.
  return trace.Return(result == S_FALSE ? Error_IO_Read_Fail : S_OK);
}

bool CBufferedHTTPTransaction::HTTPClientCallback(ContentBuffer* content, void* param) {
  RK_TRACE(trace);
  if (param) return static_cast<CBufferedHTTPTransaction*>(param)->Callback(*content);
  trace.Error(L"reinterpret_cast failed");
  return true;
}

// The record spans the buffers that the worker holds; `bytes` counts from the start of the first of them.
bool CBufferedHTTPTransaction::Callback(ContentBuffer& content) {
  RK_TRACE(trace);
  const bool keep = !m_discard && HTTPStatus::IsSuccess(m_pIHTTPClient->GetStatusCode());
  ULONG filled = content.bytes;
  if (!keep) {
    if (m_bytesDiscarded += filled; m_bytesDiscarded > kMostBytesDiscarded) {
      trace.Error(L"The device does not stop sending the page");
      return false;
    }
    filled = 0;
  }

  if (m_cancelled || (keep && !HandOverFullBuffers(filled))) {
    trace.Error(L"WaitForMultipleObjects failed (%d)", GetLastError());
    return false;
  }
  if (keep) TakeFollowingEmptyBuffers();
  PointAtFillBuffers(content, filled);
  return true;
}

// Gives the owner each buffer that `filled` covers, and leaves in it what went into the next. False when
// cancelled while waiting for room.
bool CBufferedHTTPTransaction::HandOverFullBuffers(ULONG& filled) {
  for (; filled >= kBufferSize; filled -= kBufferSize) {
    if (!AdvanceToEmptyBuffer()) return false;
  }
  m_buffers[m_fillIndex].fill = filled;
  return true;
}

// Hands the first full buffer over, and waits for another when it was the last one held. False when
// cancelled.
bool CBufferedHTTPTransaction::AdvanceToEmptyBuffer() {
  RK_TRACE(trace);
  m_buffers[m_fillIndex].fill = kBufferSize;
  m_fillIndex = (m_fillIndex + 1) % kBufferCount;
  m_fullSemaphore.Release();
  trace.Log(kDebug, L"Release Full Semaphore, NextBuffer to Fill = %d", m_fillIndex);
  if (--m_buffersHeld > 0) return true;

  if (m_emptySemaphore.Take(m_cancelEvent.get()) != CRingSemaphore::Outcome::Taken || m_cancelled) {
    return false;
  }
  Claim(m_fillIndex);
  return true;
}

// Those that lie behind the held ones in memory, as many as are empty, so that the next read may fill them.
void CBufferedHTTPTransaction::TakeFollowingEmptyBuffers() {
  RK_TRACE(trace);
  while (m_fillIndex + m_buffersHeld < kBufferCount && m_emptySemaphore.TryTake()) {
    Claim(m_fillIndex + m_buffersHeld);
  }
}

void CBufferedHTTPTransaction::Claim(ULONG index) {
  RK_TRACE(trace);
  m_buffers[index].readPosition = 0;
  m_buffers[index].fill = 0;
  ++m_buffersHeld;
  trace.Log(kDebug, L"Giving buff # (%d) to httpclient to fill", index);
}

void CBufferedHTTPTransaction::PointAtFillBuffers(ContentBuffer& content, ULONG filled) const {
  content = {m_buffers[m_fillIndex].data, m_buffersHeld * kBufferSize, filled};
}

}  // namespace RkIOStack
