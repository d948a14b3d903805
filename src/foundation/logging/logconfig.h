#pragma once

#include <windows.h>

#include <atomic>
#include <list>
#include <map>
#include <string>

#include "foundation/logging/logflags.h"
#include "foundation/utils/os/sync.h"

namespace RkLogging {

// A log file, shared by every configuration that names it. The store owns it.
struct CLogFile {
  // What the settings call it. Opening it replaces `path` by the full or the temporary one.
  std::wstring name;
  std::wstring path;
  bool reopen = true;
  DWORD size = 0;
  std::wstring indentation{};
};

// The settings of a manager or of one source file.
struct CLogConfig {
  bool Admits(uint32_t flags) const { return Admits(flags, categories, infoDetailLevel); }
  bool Has(uint32_t option) const { return (options & option) == option; }
  bool& ReopenFlag() { return file ? file->reopen : reopen; }

  static constexpr bool Admits(uint32_t flags, DWORD categories, DWORD infoDetailLevel) {
    return (flags & categories) &&
           (!(flags & LogFlag::kInfo) || (flags & LogFlag::kLevelMask) <= infoDetailLevel);
  }

  FILETIME lastWriteTime{};
  DWORD infoDetailLevel = 0;
  DWORD categories = 0;
  DWORD options = 0;
  CLogFile* file = nullptr;
  bool reopen = true;
};

// What one or more configurations let through, in a form that any thread may read without a lock.
class CLogFilter {
public:
  bool Admits(uint32_t flags) const noexcept {
    return CLogConfig::Admits(flags, m_categories.load(std::memory_order_relaxed),
                              m_infoDetailLevel.load(std::memory_order_relaxed));
  }

  void Set(DWORD categories, DWORD infoDetailLevel) noexcept {
    m_categories = categories;
    m_infoDetailLevel = infoDetailLevel;
  }

private:
  std::atomic<DWORD> m_categories = 0;
  std::atomic<DWORD> m_infoDetailLevel = 0;
};

// The configuration store, of which a process has one. Its lock guards the store, its records and the
// external monitor, and is taken after a manager's own.
class CRegValuesBlock {
public:
  static constexpr wchar_t kName[] = L"RegValues";
  static constexpr DWORD kMappingSize = 256;

  RkUtils::CCriticalSection& Lock() { return m_lock; }

  // Lays the values of a key over `config`, which falls back on the parent's file when it names none.
  void ReadValues(HKEY key, CLogConfig& config, const CLogConfig* parent = nullptr);
  // Reads those sub-keys of a component's key that are new or have changed.
  void ReadPerFileKeys(HKEY componentKey, const CLogConfig& defaults);

  CLogConfig* FindPerFile(std::wstring_view sourceFile);
  // Needs no lock.
  const CLogFilter& PerFileFilter() const { return m_perFileFilter; }
  // For the managers that name no file.
  std::wstring& DefaultIndentation() { return m_defaultIndentation; }

private:
  // A test's way to forget the per-file records, which otherwise last as long as the process.
  friend struct CRegValuesBlockReset;

  CLogFile* FindFile(const std::wstring& configuredName);
  void UpdatePerFileFilter();

  RkUtils::CCriticalSection m_lock;
  std::wstring m_defaultIndentation;
  std::map<std::wstring, CLogConfig, std::less<>> m_perFile;
  std::list<CLogFile> m_files;
  CLogFilter m_perFileFilter;
};

}  // namespace RkLogging
