#include "driver/toolkitlog/rollinglogfile.h"

#include "driver/toolkitlog/lockableresource.h"
#include "foundation/utils/format.h"

namespace {

using RkUtils::Format;
using RkUtils::UniqueHandle;

constexpr DWORD kTurnTimeoutMs = 1000;
constexpr DWORD kLinesPerSizeCheck = 102;

UniqueHandle OpenShared(const std::wstring& path, DWORD access, DWORD disposition) {
  return UniqueHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ToFileText(std::wstring_view text) {
  std::string bytes;
  for (const wchar_t c : text) {
    if (c == L'\n') bytes += '\r';
    bytes += c <= 0xFF ? static_cast<char>(c) : '?';
  }
  return bytes;
}

}  // namespace

void CRollingLogFile::Append(std::wstring_view text) {
  const RkUtils::CAutoCriticalSection lock(m_lock);

  // A process that is killed in its turn never gives it up. An append is safe without one, so the line is
  // written all the same, and no later line waits until a turn has come again. Only rolling has to have it.
  const CLockableResource turn(m_settings.file, m_missedLastTurn ? 0 : kTurnTimeoutMs);
  m_missedLastTurn = !turn.IsHeld();

  if (!m_file) m_file = OpenShared(m_settings.file, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, OPEN_ALWAYS);
  const LONGLONG sizeBefore = ++m_linesSinceCheck >= kLinesPerSizeCheck && turn.IsHeld() ? CheckSize() : 0;
  Write(text);
  RollIfOverLimit(sizeBefore);
  if (!m_settings.keepOpen) m_file.reset();
}

void CRollingLogFile::Write(std::wstring_view text) {
  const std::string bytes = ToFileText(text);
  DWORD written = 0;
  if (m_file) WriteFile(m_file.get(), bytes.data(), bytes.size(), &written, nullptr);
}

LONGLONG CRollingLogFile::CheckSize() {
  m_linesSinceCheck = 0;
  LARGE_INTEGER size;
  return m_file && GetFileSizeEx(m_file.get(), &size) ? size.QuadPart : 0;
}

void CRollingLogFile::RollIfOverLimit(LONGLONG size) {
  const DWORD limit = m_settings.sizeKB * 1024;
  if (limit == 0 || size <= limit) return;

  Write(Format(L"\nTime To Roll!! RollSize= %u , Current Log Size= %I64d", limit, size));
  m_file.reset();
  RollFiles(m_settings.rollCount);
  OpenShared(m_settings.file, GENERIC_WRITE, CREATE_ALWAYS);
}

// By copying, because other processes hold the file open under its own name.
void CRollingLogFile::RollFiles(DWORD count) const {
  if (count == 0) return;
  const auto name = [&](DWORD age) {
    return age == 0 ? m_settings.file : Format(L"%s.%u", m_settings.file, age);
  };

  DeleteFileW(name(count).c_str());
  for (DWORD age = count; age > 0; --age) CopyFileW(name(age - 1).c_str(), name(age).c_str(), FALSE);
}
