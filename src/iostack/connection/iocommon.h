#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "foundation/utils/os/handle.h"
#include "foundation/utils/os/sync.h"
#include "iostack/connection/overlappedtransfer.h"
#include "iostack/connection/readlock.h"
#include "iostack/connection/secretmask.h"
#include "iostack/ideviceconnection.h"

namespace RkIOStack {

// What a connection does whatever the kind of device: time-outs, locks, reads and writes. A derived class
// opens and closes the handle. Any thread may call it.
class CIOCommon : public IDeviceConnection {
public:
  HRESULT LockRead(RkUtils::IProgressSink* progress) override { return m_readLock.Lock(progress); }
  void UnlockRead() override { m_readLock.Unlock(); }
  void LockWrite() override { m_writeLock.lock(); }
  void UnlockWrite() override { m_writeLock.unlock(); }

  HRESULT Read(void* buffer, ULONG size, ULONG* bytesRead, RkUtils::IProgressSink* progress) override;
  HRESULT Write(const void* buffer, ULONG size, ULONG* bytesWritten,
                RkUtils::IProgressSink* progress) override;
  HRESULT ReadWithin(ULONG timeout, void* buffer, ULONG size, ULONG* bytesRead,
                     RkUtils::IProgressSink* progress) override;

  ULONG GetConnectionType() const override { return 0; }

  ULONG GetOpenTimeout() const override;
  void SetOpenTimeout(ULONG timeout) override;
  ULONG GetReadTimeout() const override;
  void SetReadTimeout(ULONG timeout) override;
  ULONG GetWriteTimeout() const override;
  void SetWriteTimeout(ULONG timeout) override;
  ULONG GetReadWaitInterval() const override;
  void SetReadWaitInterval(ULONG interval) override;
  ULONG GetWriteWaitInterval() const override;
  void SetWriteWaitInterval(ULONG interval) override;

  static HRESULT MapDeviceManagerError(HRESULT result);

protected:
  // Each transfer holds a reference, so that closing the session never takes the handle from under it.
  using SharedHandle = std::shared_ptr<void>;

  mutable RkUtils::CCriticalSection m_sessionLock;
  LONG m_lSessionCount = 0;
  SharedHandle m_hIO;
  // Signalled when the system refuses a transfer: the handle is of no more use. There may be none.
  RkUtils::UniqueHandle m_ioFailureEvent;

private:
  SharedHandle OpenHandle() const;
  HRESULT Run(COverlappedTransfer& transfer, void* buffer, ULONG size, ULONG& count);

  std::atomic<ULONG> m_openTimeout = 0;
  std::atomic<ULONG> m_readTimeout = 8000;
  std::atomic<ULONG> m_writeTimeout = 8000;
  std::atomic<ULONG> m_readWaitInterval = 1000;
  std::atomic<ULONG> m_writeWaitInterval = 1000;

  CReadLock m_readLock;
  RkUtils::CCriticalSection m_writeLock;
  CSpareEvent m_spareEvent;
  CSecretMask m_secretMask;
};

}  // namespace RkIOStack
