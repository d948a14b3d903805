/*
 * Makes a named semaphore of count 1 from a file's path and holds it from constructor to
 * destructor.
 */
#include "driver/toolkitlog/lockableresource.h"

#include "foundation/utils/kernelobjectutils.h"

CLockableResource::CLockableResource(std::wstring path, DWORD timeoutMs) {
  // A backslash would be read as a namespace separator in the name: C:\Logs\a.log becomes
  // CLogsa.log.
  std::erase_if(path, [](wchar_t c) { return c == L'\\' || c == L':'; });

  RkUtils::CSecurityAttributes security;
  RkUtils::CKernelObjectUtils::CreateGlobalSecurityAttributes(security);
  security.get()->bInheritHandle = FALSE;
  m_semaphore.reset(CreateSemaphoreW(security.get(), 1, 1, path.c_str()));
  // After a failed creation or a timeout m_held stays false, and the destructor releases nothing.
  m_held = m_semaphore && WaitForSingleObject(m_semaphore.get(), timeoutMs) == WAIT_OBJECT_0;
}

CLockableResource::~CLockableResource() {
  if (m_held) ReleaseSemaphore(m_semaphore.get(), 1, nullptr);
}
