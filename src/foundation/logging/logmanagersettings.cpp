#include <algorithm>

#include "foundation/logging/lasterrorsaver.h"
#include "foundation/logging/logmanager.h"
#include "foundation/utils/os/registry.h"

namespace RkLogging {
namespace {

namespace Registry = RkUtils::Registry;
using RkUtils::CAutoCriticalSection;

constexpr wchar_t kBasePath[] = L"Software\\Wz\\Rk\\Logging";

}  // namespace

void CLogManager::ResetDefaultConfig() {
  m_defaultConfig = {.reopen = m_defaultConfig.reopen};
}

void CLogManager::Refresh() noexcept {
  const CLastErrorSaver lastError;
  const CAutoCriticalSection lock(m_lock);
  const CAutoCriticalSection storeLock(m_store->Lock());
  try {
    LookUp(nullptr);
  } catch (...) {
    // The next poll tries again.
  }
}

// Null when the store cannot be had.
CLogConfig* CLogManager::LookUp(const CFunctionTrace* scope) {
  const CSharedBlock<CRegValuesBlock>::CLock lock(m_storeBlock);
  if (!lock) return nullptr;

  PollRegistry();
  CLogConfig* perFile = scope && scope->m_module ? m_store->FindPerFile(scope->m_module->Name()) : nullptr;
  return perFile ? perFile : &m_defaultConfig;
}

// Each manager keeps its own time, so a busy one cannot keep a quiet one from seeing new settings.
void CLogManager::PollRegistry() {
  if (!IsPollDue()) return;
  m_lastPoll = GetTickCount();

  ResetDefaultConfig();
  ReadRegistry();
  m_filter.Set(m_defaultConfig.categories, m_defaultConfig.infoDetailLevel);
  m_pollNow = false;
}

// Each level overrides the one before it value by value: all programs, this program, this component.
void CLogManager::ReadRegistry() {
  const auto baseKey = Registry::Open(HKEY_CURRENT_USER, kBasePath);
  if (!baseKey) return;

  if (const auto seconds = Registry::ReadNumber(baseKey.get(), L"LogParmsPollTime")) {
    m_pollPeriodMs = *seconds == 0 ? kDefaultPollPeriodMs : std::min<DWORD>(*seconds, MAXDWORD / 1000) * 1000;
  }
  m_store->ReadValues(baseKey.get(), m_defaultConfig);

  const std::wstring programPath = std::wstring(kBasePath) + L'\\' + m_programName;
  const auto componentKey = OpenComponentKey(programPath);
  const auto programKey = Registry::Open(HKEY_CURRENT_USER, programPath);
  if (!programKey) return;

  m_store->ReadValues(programKey.get(), m_defaultConfig);
  if (CExtMonitorBlock* monitor = m_monitorBlock.get()) {
    monitor->ReadSettings(programKey.get(), m_programName);
  }
  if (!componentKey) return;

  m_store->ReadValues(componentKey.get(), m_defaultConfig);
  m_store->ReadPerFileKeys(componentKey.get(), m_defaultConfig);
}

RkUtils::UniqueRegKey CLogManager::OpenComponentKey(const std::wstring& programPath) const {
  const bool isTheProgram = m_componentName == m_programName.substr(0, m_programName.rfind(L'.'));
  const std::wstring path = isTheProgram ? programPath : programPath + L'\\' + m_componentName;
  if (!(m_defaultConfig.categories & LogFlag::kCreateComponentKey)) {
    return Registry::Open(HKEY_CURRENT_USER, path);
  }

  RkUtils::UniqueRegKey key;
  RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ, nullptr, key.put(), nullptr);
  return key;
}

}  // namespace RkLogging
