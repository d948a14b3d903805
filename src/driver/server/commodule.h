#pragma once

#include <atomic>

// Counts what keeps the DLL in use: its live objects and the host's server locks. Any thread may call it.
class CComModule {
public:
  void Lock() noexcept { ++m_lockCount; }
  void Unlock() noexcept { --m_lockCount; }
  bool IsInUse() const noexcept { return m_lockCount != 0; }

private:
  std::atomic<long> m_lockCount = 0;
};

inline constinit CComModule g_comModule;
