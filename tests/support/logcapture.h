#pragma once

#include <string>

#include "foundation/logging/logflags.h"
#include "tests/support/sandbox.h"

namespace Support {

inline constexpr wchar_t kLoggingKey[] = L"Software\\Wz\\Rk\\Logging";

// Switches the framework log on, as a user would, and reads it back; at its end it switches the log off
// again. A manager reads its settings at its first line and then once a poll period has passed, so the
// capture lets that period pass for the driver's managers each time it changes the settings. It must exist
// before the code under test runs, and another capture must not overlap it.
class CLogCapture {
public:
  static constexpr DWORD kAllMessages = RkLogging::LogFlag::kInfo | RkLogging::LogFlag::kException |
                                        RkLogging::LogFlag::kWarning | RkLogging::LogFlag::kError |
                                        RkLogging::LogFlag::kState | RkLogging::LogFlag::kDebug;

  explicit CLogCapture(DWORD categories = kAllMessages, DWORD options = 0);
  CLogCapture(const CLogCapture&) = delete;
  ~CLogCapture();

  const CTempFolder& Folder() const { return m_folder; }
  std::wstring Path() const { return m_folder / L"scan.log"; }
  // All that has been written so far, as UTF-8.
  std::string Text() const { return TextOf(Path()); }

  static std::string TextOf(const std::wstring& path);

private:
  const CTempFolder m_folder;
};

}  // namespace Support
