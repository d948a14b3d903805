#pragma once

#include <string>

#include "foundation/logging/logflags.h"
#include "tests/support/sandbox.h"

namespace Support {

inline constexpr wchar_t kLoggingKey[] = L"Software\\Wz\\Rk\\Logging";

// Switches the framework log on, as a user would, and reads it back. A manager looks at its settings at its
// first line and then only now and again, so this must exist before the code under test runs.
class CLogCapture {
public:
  static constexpr DWORD kAllMessages = RkLogging::LogFlag::kInfo | RkLogging::LogFlag::kException |
                                        RkLogging::LogFlag::kWarning | RkLogging::LogFlag::kError |
                                        RkLogging::LogFlag::kState | RkLogging::LogFlag::kDebug;

  explicit CLogCapture(DWORD categories = kAllMessages, DWORD options = 0);

  const CTempFolder& Folder() const { return m_folder; }
  std::wstring Path() const { return m_folder / L"scan.log"; }
  // All that has been written so far, as UTF-8.
  std::string Text() const { return TextOf(Path()); }

  static std::string TextOf(const std::wstring& path);

private:
  const CTempFolder m_folder;
};

}  // namespace Support
