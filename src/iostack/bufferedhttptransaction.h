#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <vector>

#include "foundation/utils/os/handle.h"
#include "foundation/utils/os/thread.h"
#include "iostack/ihttpclient.h"
#include "iostack/ringsemaphore.h"

namespace RkIOStack {

// Streams one response body, a page, through a ring of buffers: a worker thread reads ahead from the device
// while the owner takes the bytes out. The owner calls it from one thread at a time.
class CBufferedHTTPTransaction {
public:
  static constexpr ULONG kBufferCount = 25;
  static constexpr ULONG kBufferSize = 131064;

  CBufferedHTTPTransaction() = default;
  // Does not return before the worker has ended.
  ~CBufferedHTTPTransaction();

  HRESULT Initialize(IDeviceConnection* connection);
  // The parameters must outlive this object, and are not to be touched until the worker has ended.
  HRESULT StartTransaction(IHTTPNavigateParams* params);
  // Waits for data and gives up to `size` bytes of it. S_FALSE: the body has ended and all of it was
  // received. A status other than 2xx fails with its HTTP-status result.
  HRESULT ReadData(void* destination, ULONG size, ULONG* bytesRead);
  bool IsComplete() const { return WaitUntilComplete(0); }
  // False when the worker has not ended in that time, or was never started.
  bool WaitUntilComplete(DWORD timeoutMs) const;
  // Stops the worker as soon as its read returns, and waits for that.
  HRESULT CancelTransaction();
  // From now on the worker drops what it reads, and ReadData gives S_OK and no bytes.
  void DiscardRemainder();

private:
  // Belongs to the worker until the full semaphore hands it over, then to the owner until the empty one does.
  // The buffers lie end to end, so that one read can fill several that the worker holds.
  struct Buffer {
    BYTE* data = nullptr;
    ULONG readPosition = 0;
    ULONG fill = 0;
  };

  static bool HTTPClientCallback(ContentBuffer* content, void* param);

  void WorkerThread();
  HRESULT Transfer();
  bool Callback(ContentBuffer& content);
  bool HandOverFullBuffers(ULONG& filled);
  bool AdvanceToEmptyBuffer();
  void TakeFollowingEmptyBuffers();
  void Claim(ULONG index);
  void PointAtFillBuffers(ContentBuffer& content, ULONG filled) const;
  HRESULT WaitForFullBuffer(ULONG bytesWanted);
  void Cancel();

  RefPtr<IHTTPClient> m_pIHTTPClient;
  IHTTPNavigateParams* m_pParams = nullptr;
  HRESULT m_httpClientError = S_OK;  // The owner reads it once the worker has ended.

  std::vector<BYTE> m_ring;
  std::array<Buffer, kBufferCount> m_buffers;
  Buffer* m_pReadBuffer = nullptr;
  ULONG m_readIndex = 0;
  ULONG m_fillIndex = 0;
  ULONG m_buffersHeld = 0;  // By the worker, from the fill index on; one at least while it reads.
  uint64_t m_bytesDiscarded = 0;

  CRingSemaphore m_emptySemaphore;
  CRingSemaphore m_fullSemaphore;
  RkUtils::UniqueHandle m_cancelEvent;
  std::atomic<bool> m_cancelled = false;  // The event's state, for looking at without a kernel call.
  std::atomic<bool> m_discard = false;
  std::atomic<bool> m_abortRead = false;

  RkUtils::CThread m_worker;
};

}  // namespace RkIOStack
