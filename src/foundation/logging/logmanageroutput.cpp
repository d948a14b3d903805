#include "foundation/logging/logline.h"
#include "foundation/logging/logmanager.h"
#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/fileversioninfo.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/os/shellapi.h"

// Nothing here may call a function that has a trace scope.
namespace RkLogging {
namespace {

using RkUtils::Format;
using RkUtils::UniqueHandle;

constexpr wchar_t kLineBreak[] = L"\r\n";
constexpr wchar_t kBuildStamp[] = L"date Time";
constexpr DWORD kSharingPauseMs = 30;
constexpr DWORD kSharingTimeoutMs = 120;
constexpr size_t kMaxQueuedLines = 1000;

void SendToDebugger(std::initializer_list<std::wstring> pieces) {
  for (const std::wstring& piece : pieces) OutputDebugStringW(piece.c_str());
}

// Without sharing: that is how the writers of all threads and processes take turns.
UniqueHandle OpenForWriting(const std::wstring& path, DWORD disposition) {
  return UniqueHandle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

UniqueHandle WaitForFile(const std::wstring& path) {
  const RkUtils::CDeadlineTimer deadline(kSharingTimeoutMs);
  for (;; Sleep(kSharingPauseMs)) {
    UniqueHandle file = OpenForWriting(path, OPEN_ALWAYS);
    if (file || GetLastError() != ERROR_SHARING_VIOLATION || deadline.IsExpired()) return file;
  }
}

DWORD Write(HANDLE file, std::wstring_view text) {
  DWORD written = 0;
  WriteFile(file, text.data(), text.size() * sizeof(wchar_t), &written, nullptr);
  return written;
}

// Creates a file named after `path` beside it, or for a bare name in the common application-data folder.
void MoveToTemporaryFile(std::wstring& path) {
  const size_t nameStart = path.find_last_of(L"\\/:") + 1;
  std::wstring folder = path.substr(0, nameStart);
  if (wchar_t common[MAX_PATH] = {}; folder.empty()) {
    g_shellApi.SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, common);
    folder = common;
  }

  wchar_t created[MAX_PATH];
  if (!GetTempFileNameW(folder.c_str(), path.c_str() + nameStart, 0, created)) return;
  wchar_t longForm[MAX_PATH];
  const DWORD length = GetLongPathNameW(created, longForm, MAX_PATH);
  if (length > 0 && length < MAX_PATH) path = longForm;
}

void CreateAndResolve(std::wstring& path, DWORD disposition) {
  const UniqueHandle file = OpenForWriting(path, disposition);
  if (!file) return;

  // Not SearchPath, which for a bare name prefers a file of that name beside the program to the one just
  // made.
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  if (length > 0 && length < MAX_PATH) path = full;
}

std::wstring SizeNote(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) return {};
  return Format(L" (%ld bytes)", attributes.nFileSizeLow);
}

}  // namespace

void CLogManager::OpenIfMarked(CLogConfig& config) {
  if (!config.ReopenFlag()) return;

  if (CLogFile* file = config.file) {
    if (config.Has(LogOption::kTemporaryFile)) MoveToTemporaryFile(file->path);
    CreateAndResolve(file->path, config.Has(LogOption::kTruncate) ? CREATE_ALWAYS : OPEN_ALWAYS);
  }
  if (config.categories & LogFlag::kHeader) WriteHeader(config);
  // Last, or a header that reaches the size limit by itself would start a new file for every line.
  config.ReopenFlag() = false;
}

void CLogManager::WriteHeader(CLogConfig& config) {
  const std::wstring program = RkUtils::ModulePath(nullptr);
  const std::wstring lines[] = {
      L"Module File Name: " + program + SizeNote(program),
      L"    Command Line: " + std::wstring(GetCommandLineW()),
      L"    File Version: " +
          RkUtils::CFileVersionInfo(program.c_str()).GetFileVersion().value_or(L"<no version info>"),
      L"      Process ID: " + LogLine::ProcessPrefix(),
      L"        Built on: " + std::wstring(kBuildStamp),
      L"   Log File Name: <" + (config.file ? config.file->path : L"") + L">",
  };
  for (const std::wstring& line : lines) WriteLine(config, LogFlag::kHeader, 0, line);
}

void CLogManager::WriteLine(CLogConfig& config, uint32_t flags, unsigned line, std::wstring_view text) {
  const std::wstring prefix = LogLine::Prefix(config.options, flags, line, m_lastLineTime);
  if ((flags & LogFlag::kDebugger) || config.Has(LogOption::kDebugger)) {
    SendToDebugger({prefix, Indentation(), std::wstring(text), kLineBreak});
  }
  if (config.file) WriteToFile(config, prefix + Indentation(), text);
  if (config.Has(LogOption::kElapsed)) m_lastLineTime = LogLine::Microseconds();
}

void CLogManager::WriteToFile(const CLogConfig& config, const std::wstring& lead, std::wstring_view text) {
  CLogFile& record = *config.file;
  const DWORD limit = (config.options & LogOption::kSizeLimitMask) * 1024;
  const auto isFull = [limit](DWORD size) { return limit != 0 && size >= limit; };
  if (isFull(record.size)) return;

  const std::wstring line = lead + std::wstring(text) + kLineBreak;
  const UniqueHandle file = WaitForFile(record.path);
  if (!file) {
    const DWORD error = GetLastError();
    const std::wstring reason = LogLine::ResultText(error, error);
    QueueLine(line);
    return SendToDebugger({L"Unable to open log file:\r\n<", record.path, L">\r\n", reason, kLineBreak});
  }

  LONG highPart = 0;
  DWORD size = SetFilePointer(file.get(), 0, &highPart, FILE_END);
  if (isFull(size)) return;
  size += FlushQueue(file.get());
  size += Write(file.get(), text.empty() ? lead : line);

  if (isFull(size)) {
    size += Write(file.get(), Format(L"*** FILE SIZE LIMIT REACHED, LOGGING DISABLED FOR %s MODULE ***",
                                     m_componentName));
    if (config.Has(LogOption::kTruncate | LogOption::kTemporaryFile)) {
      record.reopen = true;
      m_pollNow = true;
      size = 0;
    }
  }
  record.size = size;
}

void CLogManager::QueueLine(std::wstring line) {
  if (m_queue.size() == kMaxQueuedLines) m_queue.pop_front();
  m_queue.push_back(std::move(line));
}

DWORD CLogManager::FlushQueue(HANDLE file) {
  if (m_queue.empty()) return 0;

  DWORD bytes = Write(file, L"--- Queued Lines Start ---\r\n");
  for (; !m_queue.empty(); m_queue.pop_front()) bytes += Write(file, m_queue.front());
  return bytes + Write(file, L"--- Queued Lines End ---\r\n");
}

}  // namespace RkLogging
