#include "iostack/connection/iousb.h"

#include <algorithm>

#include "devicemanager/textsearch.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/stringutils.h"

RK_LOG_MODULE(IOUSB);

namespace RkIOStack {
namespace {

void CloseDevice(HANDLE device) {
  RK_TRACE(trace);
  if (!CloseHandle(device)) trace.Warning(L"CloseHandle failed with error = %d", GetLastError());
}

bool IsPrintingInterface(std::wstring_view path) {
  std::wstring interfaceClass;
  RkUtils::CStringUtils::GetUsbPrintInterfaceGuidString(interfaceClass);
  return RkDeviceManager::FindNoCase(path, interfaceClass) != path.npos;
}

}  // namespace

CIOUSB::CIOUSB() {
  RK_TRACE(trace);
  m_ioFailureEvent.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!m_ioFailureEvent) trace.Error(L"Unable to create event (%d)", GetLastError());
}

CIOUSB::~CIOUSB() {
  RK_TRACE(trace);
  Cleanup();
}

RefPtr<IDeviceConnection> CIOUSB::Clone() {
  RK_TRACE(trace);
  try {
    RkUtils::CAutoCriticalSection lock(m_sessionLock);
    auto clone = MakeRef<CIOUSB>();
    const HRESULT result =
        m_pDevice ? clone->Initialize(m_pDevice, m_functionTypes) : clone->InitializeFromAddress(m_path);
    if (SUCCEEDED(trace.Return(result))) return clone;
  } catch (...) {
    trace.ReturnCaught();
  }
  return nullptr;
}

HRESULT CIOUSB::Initialize(RkDeviceManager::IDevice* device,
                           const RkDeviceManager::DeviceFunctionTypes& functionTypes) {
  RK_TRACE(trace);
  if (!device || functionTypes.empty() || FAILED(device->GetUSBDevice(&m_pDevice))) {
    return trace.Return(IOError_Fail);
  }

  m_functionTypes = functionTypes;
  std::erase_if(m_functionTypes, [&](auto type) {
    RkDeviceManager::IDeviceFunction* function = nullptr;
    return FAILED(device->GetDeviceFunction(type, &function));
  });
  return trace.Return(m_functionTypes.empty() ? IOError_Fail : S_OK);
}

HRESULT CIOUSB::InitializeFromAddress(std::wstring_view path) {
  RK_TRACE(trace);
  m_pDevice = nullptr;
  return trace.Return(Init(path));
}

HRESULT CIOUSB::Init(std::wstring_view path) {
  RK_TRACE(trace);
  if (path.empty()) return trace.Return(IOError_Fail);

  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  Cleanup();
  try {
    // Reopening the same device leaves the text that GetServiceAddress has handed out alone.
    if (m_path != path) m_path = path;
    m_shadowBuffer = IsPrintingInterface(path) ? std::make_shared<ShadowBuffer>() : nullptr;
  } catch (const std::bad_alloc&) {
    return trace.Return(IOError_Fail);
  }
  return S_OK;
}

HRESULT CIOUSB::Open(RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  RkUtils::CProgressSteps steps(progress, 2);

  if (m_hIO && !IsOpen()) ReleaseHandle();
  if (m_hIO && m_lSessionCount < 1) {
    trace.Error(L"Open called, m_hio != INVALID_HANDLE_VALUE, but m_lSessionCount = %d", m_lSessionCount);
    m_lSessionCount = 0;
  }

  // The sessions of a handle that has failed carry over until it has been replaced. Their holders will close
  // them, which must not end anybody else's.
  const LONG earlierSessions = m_lSessionCount;
  if (!m_hIO) {
    RkUtils::ScopeExit cleanup([&] {
      Cleanup();
      m_lSessionCount = earlierSessions;
    });
    RK_RETURN_IF_FAILED(trace, OpenDevice(steps));
    cleanup.Dismiss();
  }
  m_lSessionCount = earlierSessions + 1;
  trace.Detail(1, L"Open success, session count %d", m_lSessionCount);
  return S_OK;
}

HRESULT CIOUSB::OpenDevice(RkUtils::CProgressSteps& steps) {
  RK_TRACE(trace);
  if (m_pDevice) {
    if (const HRESULT result = m_pDevice->Refresh(&steps); FAILED(result)) {
      return trace.Fail(MapDeviceManagerError(result), L"Failed to refresh device (%d)", result);
    }
    if (!steps.StepDone()) return trace.Return(IOError_Aborted);
    RK_RETURN_IF_FAILED(trace, LockChannel());
  }
  if (m_path.empty()) return trace.Return(IOError_Fail);
  if (!steps.StepDone()) return trace.Return(IOError_Aborted);

  auto device = OpenPath();
  if (!device) return trace.Return(IOError_Fail);
  m_hIO = SharedHandle(device.detach(), CloseDevice);
  if (m_ioFailureEvent) ResetEvent(m_ioFailureEvent.get());
  return S_OK;
}

RkUtils::UniqueHandle CIOUSB::OpenPath() const {
  RK_TRACE(trace);
  RkUtils::UniqueHandle device(CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  if (!device) trace.Error(L"CreateFile failed with err = %d", GetLastError());
  return device;
}

bool CIOUSB::IsOpen() {
  RK_TRACE(trace);
  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  return m_hIO && (!m_ioFailureEvent || WaitForSingleObject(m_ioFailureEvent.get(), 0) != WAIT_OBJECT_0);
}

HRESULT CIOUSB::Close() {
  RK_TRACE(trace);
  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  if (m_hIO) {
    --m_lSessionCount;
    trace.Detail(1, L"Close entered with valid m_hIO handle.  SessionCount has been decremented to %d",
                 m_lSessionCount);
    if (m_lSessionCount < 0) {
      trace.Error(L"Entered CIOUSB::Close with a valid IO handle, but m_lSessionCount now equals %d",
                  m_lSessionCount);
      m_lSessionCount = 0;
    }
  } else if (m_lSessionCount > 0) {
    --m_lSessionCount;
  }
  if (m_lSessionCount == 0) {
    ReleaseHandle();
    UnlockChannelObject();
  }
  return S_OK;
}

void CIOUSB::Cleanup() {
  RK_TRACE(trace);
  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  m_lSessionCount = 0;
  Close();
}

void CIOUSB::ReleaseHandle() {
  // Another thread's transfer would keep the device open until its time-out.
  if (m_hIO.use_count() > 1) CancelIoEx(m_hIO.get(), nullptr);
  m_hIO.reset();
}

std::shared_ptr<CIOUSB::ShadowBuffer> CIOUSB::CurrentShadowBuffer() const {
  RkUtils::CAutoCriticalSection lock(m_sessionLock);
  return m_shadowBuffer;
}

HRESULT CIOUSB::ReadWithin(ULONG timeout, void* buffer, ULONG size, ULONG* bytesRead,
                           RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (!buffer || !bytesRead) return trace.Fail(IOError_Fail, L"CIOUSB::Read called with NULL pointer(s).");
  *bytesRead = 0;

  const auto shadow = CurrentShadowBuffer();
  if (!shadow) {
    trace.Detail(7, L"CIOUSB::Read: shadow buffer not active, delegating call to base class");
    return trace.Return(CIOCommon::ReadWithin(timeout, buffer, size, bytesRead, progress));
  }

  if (shadow->position < shadow->fill) {
    trace.Detail(7, L"CIOUSB::Read: using shadow buffer to satisfy request");
  } else if (size >= shadow->data.size()) {
    trace.Detail(7, L"CIOUSB::Read: requested size sufficient, delegating call to base class");
    return trace.Return(CIOCommon::ReadWithin(timeout, buffer, size, bytesRead, progress));
  } else {
    trace.Detail(7, L"CIOUSB::Read: filling shadow buffer");
    ULONG fill = 0;
    RK_RETURN_IF_FAILED(trace, CIOCommon::ReadWithin(timeout, shadow->data.data(), ULONG(shadow->data.size()),
                                                     &fill, progress));
    if (fill > shadow->data.size()) return trace.Return(IOError_Fail);
    shadow->position = 0;
    shadow->fill = fill;
  }

  *bytesRead = std::min(size, shadow->fill - shadow->position);
  std::copy_n(shadow->data.begin() + shadow->position, *bytesRead, static_cast<BYTE*>(buffer));
  shadow->position += *bytesRead;
  return S_OK;
}

}  // namespace RkIOStack
