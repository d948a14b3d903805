#pragma once

#include <windows.h>

// The results of a device connection.

inline constexpr HRESULT IOError_Fail = HRESULT(0x83E8F4FF);
inline constexpr HRESULT IOError_Timeout = HRESULT(0x83E8F4FE);
// The progress reporter answered false.
inline constexpr HRESULT IOError_Aborted = HRESULT(0x83E8F4FD);
// Another process, or another connection, has the device open; or a stalled reader has the read lock.
inline constexpr HRESULT IOError_ChannelLocked = HRESULT(0x83E8F4FC);
inline constexpr HRESULT IOError_DeviceUnavailable = HRESULT(0x83E8F4FB);

// The device is gone. The HTTP client passes this one on as it is.
inline constexpr HRESULT Error_DeviceNotInstalled = HRESULT(0x83E8FFF4);
