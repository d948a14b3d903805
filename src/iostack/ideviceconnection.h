#pragma once

#include <windows.h>

#include <string_view>

#include "devicemanager/idevice.h"
#include "foundation/utils/disposable.h"
#include "foundation/utils/progress.h"
#include "foundation/utils/refptr.h"
#include "foundation/utils/scopeexit.h"
#include "iostack/ioerrors.h"

namespace RkIOStack {

class IHTTPClient;
class IHTTPNavigateParams;

// The byte channel to one function of a device, shared by counted references. Any thread may call it. One
// read and one write may run at once; keeping two readers or two writers apart is the callers' job, and what
// the two locks are for. Whoever needs both takes the read lock first. A progress reporter may be null.
class IDeviceConnection : public virtual IDisposable {
public:
  virtual ~IDeviceConnection() = default;

  // A closed connection to the same device, with the default time-outs; null on failure.
  virtual RefPtr<IDeviceConnection> Clone() = 0;
  // The device is borrowed and must outlive the connection.
  virtual HRESULT Initialize(RkDeviceManager::IDevice* device,
                             const RkDeviceManager::DeviceFunctionTypes& functionTypes) = 0;
  virtual HRESULT InitializeFromAddress(std::wstring_view path) = 0;

  // A connection that handles HTTP carries out whole exchanges in its Navigate.
  virtual bool HandlesHTTP() const = 0;
  virtual HRESULT Navigate(IHTTPNavigateParams* params, IHTTPClient* client,
                           RkUtils::IProgressSink* progress) = 0;

  // Sessions are counted: the device is opened for the first and closed with the last.
  virtual HRESULT Open(RkUtils::IProgressSink* progress) = 0;
  virtual bool IsOpen() = 0;
  virtual HRESULT Close() = 0;

  // Waits for as long as the holder is busy with the device. IOError_ChannelLocked: it no longer is.
  [[nodiscard]] virtual HRESULT LockRead(RkUtils::IProgressSink* progress) = 0;
  virtual void UnlockRead() = 0;
  virtual void LockWrite() = 0;
  virtual void UnlockWrite() = 0;

  // Success means that at least one byte has moved.
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* bytesRead, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* bytesWritten,
                        RkUtils::IProgressSink* progress) = 0;

  virtual ULONG GetConnectionType() const = 0;
  // Each is null when the connection has no such thing.
  virtual const wchar_t* GetAddress() const = 0;
  virtual const wchar_t* GetPort() const = 0;
  virtual const wchar_t* GetServiceAddress() const = 0;

  // Milliseconds. Every user of the connection sees a change at once.
  virtual ULONG GetOpenTimeout() const = 0;
  virtual void SetOpenTimeout(ULONG timeout) = 0;
  virtual ULONG GetReadTimeout() const = 0;
  virtual void SetReadTimeout(ULONG timeout) = 0;
  virtual ULONG GetWriteTimeout() const = 0;
  virtual void SetWriteTimeout(ULONG timeout) = 0;
  virtual ULONG GetReadWaitInterval() const = 0;
  virtual void SetReadWaitInterval(ULONG interval) = 0;
  virtual ULONG GetWriteWaitInterval() const = 0;
  virtual void SetWriteWaitInterval(ULONG interval) = 0;

  // Read with a time-out of its own. Swapping the shared one for a moment would let another thread save, or
  // overwrite, the wrong value.
  virtual HRESULT ReadWithin(ULONG timeout, void* buffer, ULONG size, ULONG* bytesRead,
                             RkUtils::IProgressSink* progress) = 0;
};

inline auto HoldWriteLock(IDeviceConnection& connection) {
  connection.LockWrite();
  return RkUtils::ScopeExit([&connection] { connection.UnlockWrite(); });
}

}  // namespace RkIOStack
