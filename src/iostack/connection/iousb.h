#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "iostack/connection/iocommon.h"

namespace RkIOStack {

// The connection to one function of a USB device, which it opens as a file and keeps other processes away
// from while it does. It is shared by counted references, and any thread may call it once it is initialised.
class CIOUSB : public CIOCommon, public IDisposableImpl {
public:
  CIOUSB();
  ~CIOUSB() override;

  RefPtr<IDeviceConnection> Clone() override;
  HRESULT Initialize(RkDeviceManager::IDevice* device,
                     const RkDeviceManager::DeviceFunctionTypes& functionTypes) override;
  HRESULT InitializeFromAddress(std::wstring_view path) override;

  bool HandlesHTTP() const override { return false; }
  HRESULT Navigate(IHTTPNavigateParams*, IHTTPClient*, RkUtils::IProgressSink*) override {
    return IOError_Fail;
  }

  HRESULT Open(RkUtils::IProgressSink* progress) override;
  // A failed transfer is reported once.
  bool IsOpen() override;
  HRESULT Close() override;

  HRESULT ReadWithin(ULONG timeout, void* buffer, ULONG size, ULONG* bytesRead,
                     RkUtils::IProgressSink* progress) override;

  ULONG GetConnectionType() const override { return ULONG(RkDeviceManager::ConnectionType::USB); }
  const wchar_t* GetAddress() const override { return nullptr; }
  const wchar_t* GetPort() const override { return nullptr; }
  const wchar_t* GetServiceAddress() const override { return m_path.empty() ? nullptr : m_path.c_str(); }

private:
  // The printing class driver loses the part of a packet that a read has no room for, so small reads are
  // served from a larger one.
  struct ShadowBuffer {
    std::array<BYTE, 2048> data;
    ULONG position = 0;
    ULONG fill = 0;
  };

  HRESULT Init(std::wstring_view path);
  void Cleanup();
  HRESULT OpenDevice(RkUtils::CProgressSteps& steps);
  RkUtils::UniqueHandle OpenPath() const;
  void ReleaseHandle();
  std::shared_ptr<ShadowBuffer> CurrentShadowBuffer() const;

  HRESULT LockChannel();
  HRESULT LockFunction(const RkDeviceManager::IDeviceFunction& function);
  HRESULT LockChannelObject(const std::wstring& name);
  void UnlockChannelObject();

  RkDeviceManager::IUSBDevice* m_pDevice = nullptr;  // Null for a connection made from an address.
  RkDeviceManager::DeviceFunctionTypes m_functionTypes;

  // The session lock guards these.
  std::wstring m_path;
  RkUtils::UniqueHandle m_channelLock;
  std::shared_ptr<ShadowBuffer> m_shadowBuffer;
};

}  // namespace RkIOStack
