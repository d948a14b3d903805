/*
 * Decides which toolkit log lines are written, builds their prefix and sends them to a file, the
 * debugger or both. BeginLine tests a line's flags against the configured level and returns its
 * prefix and indentation, or nothing for a line that is not wanted; CommitLine writes the finished
 * text. Each new log starts with a banner that names the process and the module.
 */
#include "driver/toolkitlog/log2.h"

#include "driver/toolkitlog/hresult2.h"
#include "foundation/utils/fileversioninfo.h"
#include "foundation/utils/os/module.h"

namespace {

using RkUtils::Format;

constexpr uint32_t kKindMask = 0xF0000000;
constexpr size_t kMaxFormattedLength = 16384;
constexpr size_t kIndentWidth = 3;

std::wstring ClassIdText() {
  // Room for the 38 characters of a GUID in braces and the null, as StringFromGUID2 needs.
  wchar_t text[std::size(L"{00000000-0000-0000-0000-000000000000}")];
  StringFromGUID2(CLSID_scanner, text, std::size(text));
  return text;
}

// The top four bits of the flags give the kind of line, the others its topic, and a missing half
// becomes kNormal or kDetail. The level must contain every flag, so kMethods with kNormal needs
// both, but an error needs only kError, whatever its topic.
bool Admits(uint32_t level, uint32_t flags) {
  if (!(flags & kKindMask)) flags |= CLog2::kNormal;
  if (!(flags & ~kKindMask)) flags |= CLog2::kDetail;
  const uint32_t needed = flags & CLog2::kError ? CLog2::kError : flags;
  return (level & needed) == needed;
}

}  // namespace

CLog2::CLog2() : CLog2(ClassIdText(), 0) {}

CLog2::CLog2(std::wstring name) : CLog2(std::move(name), kError | kText) {}

CLog2::CLog2(std::wstring name, uint32_t defaultLevel)
    : m_name(std::move(name)), m_settings(LogSettings::ReadConfig(m_name, defaultLevel)), m_file(m_settings) {
  WriteHeader();
}

void CLog2::WriteHeader() noexcept {
  // Flags of 0 count as normal detail, so a log that admits only errors begins without the banner.
  Write(0, true, [] {
    return BuildBanner() + L"\n  <Date>      <time>    <logtick>     <PID>     <TID>  <log message>\n";
  });
}

std::optional<std::wstring> CLog2::BeginLine(uint32_t flags, bool indent) const {
  if (!m_settings.enabled || !m_settings.destination || !Admits(m_settings.level, flags)) return std::nullopt;
  // Three blanks for each open CHRESULT2 scope: at depth 2 the text starts six further to the
  // right.
  return FormatLinePrefix().append(indent ? CHRESULT2::TraceDepth() * kIndentWidth : 0, L' ');
}

void CLog2::CommitLine(const std::wstring& line) {
  if ((m_settings.destination & LogSettings::kToFile) && !m_settings.file.empty()) m_file.Append(line);
  if (m_settings.destination & LogSettings::kToDebugger) OutputDebugStringW(line.c_str());
}

std::wstring CLog2::FormatLinePrefix() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The tick column counts milliseconds since this log was created, not since the system started.
  return Format(L"%02d/%02d/%04d %02d:%02d:%02d.%03d ", now.wMonth, now.wDay, now.wYear, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds) +
         Format(L"%010u  [P:%u] [T:%u] ", GetTickCount() - m_creationTick, GetCurrentProcessId(),
                GetCurrentThreadId());
}

std::wstring CLog2::BuildBanner() {
  const std::wstring program = RkUtils::ModulePath(nullptr);
  const std::wstring module = RkUtils::ModulePath(RkUtils::OwnModule());
  std::wstring banner = L"Process: " + (program.empty() ? L"(unknown)" : program) + L", Module: ";
  if (module.empty()) return banner + L"Module information not available";

  banner += module + L", Version: ";
  const RkUtils::CFileVersionInfo version(module.c_str());
  // Each half of the two DWORDs is one part: 0x00020005 in dwFileVersionMS gives "2.5". Without
  // version information the banner ends after "Version: ".
  if (const VS_FIXEDFILEINFO* fixed = version.GetFixedInfo()) {
    banner += Format(L"%d.%d.%d.%d", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                     HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  }
  return banner;
}

std::wstring CLog2::Limited(std::wstring text) {
  // Of 20000 characters the first 16384 stay; a line end beyond them is lost too.
  if (text.size() > kMaxFormattedLength) text.resize(kMaxFormattedLength);
  return text;
}
