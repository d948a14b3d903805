#pragma once

#include <windows.h>

#include "foundation/utils/results.h"
#include "iostack/ioerrors.h"

// The results of the HTTP client.

inline constexpr HRESULT Error_Fail = HRESULT(0x83E8F5FF);
inline constexpr HRESULT Error_InvalidArg = HRESULT(0x83E8F5FE);
inline constexpr HRESULT Error_Timeout = HRESULT(0x83E8F5FD);
inline constexpr HRESULT Error_OpenSessionFailed = HRESULT(0x83E8F5FC);
inline constexpr HRESULT Error_CloseSessionFailed = HRESULT(0x83E8F5FB);
inline constexpr HRESULT Error_IO_Read_Fail = HRESULT(0x83E8F5FA);
inline constexpr HRESULT Error_IO_Write_Fail = HRESULT(0x83E8F5F9);
inline constexpr HRESULT Error_OutOfMemory = HRESULT(0x83E8F5F8);
inline constexpr HRESULT Error_BufferFull = HRESULT(0x83E8F5F5);
inline constexpr HRESULT Error_ChannelBusy = HRESULT(0x83E8F5F4);
inline constexpr HRESULT Error_DeviceUnavailable = HRESULT(0x83E8F5F3);

namespace RkIOStack {

namespace HTTPStatus {

inline constexpr ULONG kContinue = 100;
inline constexpr ULONG kOk = 200;
inline constexpr ULONG kCreated = 201;
inline constexpr ULONG kNoContent = 204;
inline constexpr ULONG kPartialContent = 206;
inline constexpr ULONG kNotModified = 304;
inline constexpr ULONG kBadRequest = 400;
inline constexpr ULONG kUnauthorized = 401;
inline constexpr ULONG kNotFound = 404;
inline constexpr ULONG kConflict = 409;
inline constexpr ULONG kServerError = 500;
inline constexpr ULONG kServiceUnavailable = 503;

constexpr bool IsSuccess(ULONG status) {
  return status / 100 == 2;
}

}  // namespace HTTPStatus

// A status that the device refused a request with travels as a result code of the HTTP facility.
constexpr HRESULT MakeHTTPStatusResult(ULONG status) {
  return HRESULT(0x80190000 | (status & 0xFFFF));
}

constexpr bool IsHTTPStatusResult(HRESULT result) {
  return (result & 0x1FFF0000) == 0x00190000;
}

constexpr ULONG HTTPStatusOf(HRESULT result) {
  return result & 0xFFFF;
}

}  // namespace RkIOStack
