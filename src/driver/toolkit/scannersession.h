#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <atomic>
#include <memory>
#include <string>

#include "corvane.h"
#include "driver/toolkit/scannerlock2.h"
#include "foundation/utils/os/sync.h"

class CCorvaneRestScanner;

// What a session remembers from one of the host's calls to the next.
struct SessionState {
  SCANNER_PARAMETERS m_ScanParams{};
  BUFFER_INFO m_BufferInfo{};

  // What the host was told, and what its choices are checked against.
  SCANNER_CAPABILITIES m_ScannerCaps{};
  ADF3_CAPABILITIES m_AdfCaps{};
  bool m_bAdfCapsComputed = false;
  COMPRESSION_CAPABILITIES m_CompressionCaps{};

  bool m_bDuplex = false;
  // The host has set the feeder's options, which a description of the feeder that comes later leaves alone.
  bool m_bAdfOptionsSet = false;
  USHORT m_wAdfPagesLeft = 0;
  ULONG m_dwCompressionType = 0;
  ULONG m_dwCompressionLongevity = 0;
  ULONG m_dwJpegLevel = 0;

  Microsoft::WRL::ComPtr<IEventCallback> m_pIEventCallback;
  ULONG m_dwEventMask = 0;
};

// The record that all toolkit objects of the process share for one device index. The session table owns it
// while it is open, and so does every call that is using it. Any thread may call.
class CScannerSession {
public:
  // The record of the index, new if it was not open. `count` is how often it is open now.
  static std::shared_ptr<CScannerSession> OpenSession(const CLog2* log, const std::wstring& index,
                                                      ULONG ioType, ULONG& count);
  // False when it was closed already. At a count of 0 the record leaves the table and is no longer valid.
  static bool CloseSession(CScannerSession& session, ULONG& count);
  static std::shared_ptr<CScannerSession> FindSession(ULONG handle);

  CScannerSession(const CLog2* log, const std::wstring& index, ULONG ioType)
      : m_wszDeviceIndex(index), m_dwDevIOType(ioType), m_Lock(log, index) {}

  bool IsValid() const { return m_dwMagic == kMagic; }
  bool IsLocked() { return m_Lock.IsLocked(); }

  const ULONG m_hSession = static_cast<ULONG>(reinterpret_cast<uintptr_t>(this));
  const std::wstring m_wszDeviceIndex;
  const ULONG m_dwDevIOType;
  const RkUtils::CEvent m_hCancelEvent{RkUtils::EventReset::Auto};
  CScannerLock2 m_Lock;

  // The object whose engine the first open bound to the device. This lock is taken before m_csTurn.
  RkUtils::CCriticalSection m_csBinding;
  CCorvaneRestScanner* m_pBoundScanner = nullptr;

  // The device lock may admit every thread of the process, so those that work with the state or the engine
  // take turns here. A cancel does not.
  RkUtils::CCriticalSection m_csTurn;
  SessionState m_State;

private:
  static constexpr ULONG kMagic = 0xF1E2D3C4;

  ULONG m_dwOpenCount = 0;
  std::atomic<ULONG> m_dwMagic = kMagic;
};
