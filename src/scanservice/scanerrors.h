#pragma once

#include <windows.h>

namespace RkDeviceModel {

inline constexpr HRESULT E_SCAN_ADF_COVER_OPEN = HRESULT(0x83E8EBF3);
inline constexpr HRESULT E_SCAN_MOTOR_FAILURE = HRESULT(0x83E8EBF4);
inline constexpr HRESULT E_SCAN_CALIBRATION_FAILURE = HRESULT(0x83E8EBF5);
inline constexpr HRESULT E_SCAN_ADF_PICK_FAILURE = HRESULT(0x83E8EBF6);
inline constexpr HRESULT E_SCAN_ADF_JAM = HRESULT(0x83E8EBF7);
inline constexpr HRESULT E_SCAN_ADF_EMPTY = HRESULT(0x83E8EBF8);
inline constexpr HRESULT E_SCAN_CALIBRATING = HRESULT(0x83E8EBF9);
inline constexpr HRESULT E_SCAN_INVALID_STATE = HRESULT(0x83E8EBFA);
// This computer cancelled the scan.
inline constexpr HRESULT E_SCAN_CANCELLED_HOST = HRESULT(0x83E8EBFB);
// The device cancelled the scan and shows no fault that would explain it.
inline constexpr HRESULT E_SCAN_CANCELLED = HRESULT(0x83E8EBFC);
inline constexpr HRESULT E_SCAN_UNSPECIFIED_ERROR = HRESULT(0x83E8EBFD);
inline constexpr HRESULT E_SCAN_CONFLICT = HRESULT(0x83E8EBFE);
inline constexpr HRESULT E_SCAN_BUSY = HRESULT(0x83E8EBFF);

}  // namespace RkDeviceModel
