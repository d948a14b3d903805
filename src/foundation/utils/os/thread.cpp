#include "foundation/utils/os/thread.h"

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/results.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {

HRESULT CThread::Start(std::function<void()> body) noexcept {
  Join();
  m_body = std::move(body);
  m_thread.reset(CreateThread(nullptr, 0, &Run, this, 0, nullptr));
  return m_thread ? S_OK : LastErrorResult();
}

void CThread::Join() noexcept {
  if (m_thread) WaitForSingleObject(get(), INFINITE);
  m_thread.reset();
  m_body = nullptr;
}

DWORD WINAPI CThread::Run(void* self) noexcept {
  try {
    static_cast<CThread*>(self)->m_body();
    return 0;
  } catch (...) {
    RK_TRACE(trace);
    return trace.ReturnCaught();
  }
}

}  // namespace RkUtils
