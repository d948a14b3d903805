#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "corvane.h"
#include "driver/toolkitlog/logsettings.h"
#include "driver/toolkitlog/rollinglogfile.h"
#include "foundation/utils/format.h"

// The toolkit log: what the host asked for and what it was told. Each COM object and each device lock owns
// one. Its settings are read once, and any thread may write to it. No line can throw or fail its caller.
class CLog2 {
public:
  // A line's flags, and the bits of the LogLevel setting: its kind in the top four, its subject below.
  static constexpr uint32_t kError = 0x80000000;
  static constexpr uint32_t kNormal = 0x10000000;
  static constexpr uint32_t kMethods = 0x2;
  static constexpr uint32_t kDeviceLock = 0x4;
  static constexpr uint32_t kDetail = 0x8;
  static constexpr uint32_t kDumps = 0x10;
  static constexpr uint32_t kText = 0x40;

  // The log that is named after the COM class.
  CLog2();
  explicit CLog2(std::wstring name);

  const std::wstring& GetName() const { return m_name; }

  void Log(std::wstring_view text) noexcept {
    Write(kNormal | kText, true, [&] { return std::wstring(text) + L'\n'; });
  }

  // Unlike the others, not indented.
  void Log(uint32_t flags, std::wstring_view text) noexcept {
    Write(flags, false, [&] { return std::wstring(text) + L'\n'; });
  }

  template <class... Args>
  void Logf(RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Logf(kNormal | kText, std::move(format), args...);
  }

  template <class... Args>
  void Logf(uint32_t flags, RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Write(flags, true, [&] { return Limited(RkUtils::Format(format, args...)) + L'\n'; });
  }

  template <class... Args>
  void LogfNoNewline(RkUtils::FormatString<Args...> format, const Args&... args) noexcept {
    Write(kNormal | kText, true, [&] { return Limited(RkUtils::Format(format, args...)); });
  }

  void WriteHeader() noexcept;

  void DumpScannerCapabilities(const SCANNER_CAPABILITIES* caps) noexcept;
  void DumpBufferInfo(const BUFFER_INFO* info) noexcept;
  void DumpScannerParameters(const SCANNER_PARAMETERS* parameters) noexcept;
  void DumpAdfCapabilities(const ADF_CAPABILITIES* caps) noexcept;
  void DumpAdf2Capabilities(const ADF2_CAPABILITIES* caps) noexcept;
  void DumpAdf3Capabilities(const ADF3_CAPABILITIES* caps) noexcept;
  void DumpCompressionCapabilities(const COMPRESSION_CAPABILITIES* caps) noexcept;
  void DumpResCcdCapabilities(const RESCCD_CAPABILITIES* caps, WORD scanMethod) noexcept;

private:
  friend class CHRESULT2;

  CLog2(std::wstring name, uint32_t defaultLevel);

  // Calls `makeText` only when the line is wanted.
  template <class MakeText>
  void Write(uint32_t flags, bool indent, MakeText makeText) noexcept {
    try {
      if (auto line = BeginLine(flags, indent)) CommitLine(*line + makeText());
    } catch (const std::bad_alloc&) {
      // The line is lost.
    }
  }

  template <class Record, class Describe>
  void Dump(const Record* record, Describe describe) noexcept {
    if (record) Write(kDumps, false, [&] { return describe(*record); });
  }

  // The start of a line, or nothing when the settings refuse it.
  std::optional<std::wstring> BeginLine(uint32_t flags, bool indent) const;
  void CommitLine(const std::wstring& line);
  std::wstring FormatLinePrefix() const;

  static std::wstring BuildBanner();
  static std::wstring Limited(std::wstring text);

  const DWORD m_creationTick = GetTickCount();
  const std::wstring m_name;
  const LogSettings m_settings;
  CRollingLogFile m_file;
};
