#pragma once

#include <windows.h>

#include "foundation/utils/results.h"

inline constexpr HRESULT DMError_Fail = HRESULT(0x83E8FAFF);
inline constexpr HRESULT DMError_OutOfMemory = HRESULT(0x83E8FAFE);
inline constexpr HRESULT DMError_DeviceNotFound = HRESULT(0x83E8FAFD);
inline constexpr HRESULT DMError_AlreadyInstalled = HRESULT(0x83E8FAFC);
// The device's node is gone, or the device has no function at all.
inline constexpr HRESULT DMError_DeviceNotExist = HRESULT(0x83E8FAFB);
inline constexpr HRESULT DMError_AccessDenied = HRESULT(0x83E8FAFA);
inline constexpr HRESULT DMError_NoInterface = HRESULT(0x83E8FAF9);
inline constexpr HRESULT DMError_FunctionNotAvailable = HRESULT(0x83E8FAF8);
// Also an object that the manager does not know, and a node that is not a device.
inline constexpr HRESULT DMError_InvalidArg = HRESULT(0x83E8FAF7);
inline constexpr HRESULT DMError_RebootRequired = HRESULT(0x83E8FAF5);
inline constexpr HRESULT DMError_RegistryType = HRESULT(0x83E8FAF4);
inline constexpr HRESULT DMError_RegistryNotFound = HRESULT(0x83E8FAF3);
// Also an unexpected exception in the device-node manager.
inline constexpr HRESULT DMError_NotInitialized = HRESULT(0x83E8FAF2);
// The device does not match the USB id of the product's configuration.
inline constexpr HRESULT DMError_DeviceRejected = HRESULT(0x83E8FAEF);
