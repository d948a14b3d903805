#include "foundation/logging/functiontrace.h"

#include <comdef.h>

#include "foundation/logging/logline.h"
#include "foundation/logging/logmanager.h"
#include "foundation/utils/os/win32exception.h"
#include "foundation/utils/stringutils.h"

namespace RkLogging {
namespace {

constexpr size_t kMaxNameLength = 255;
constexpr std::wstring_view kScopeOperator = L"::";

// "virtual int A::{anonymous}::B<T, U>::F(int) [with ...]" gives "A::B<T, U>::F".
std::wstring QualifiedName(std::string_view signature) {
  std::wstring name;
  int depth = 0;
  for (const char c : signature) {
    if (depth == 0 && c == '(') break;
    depth += (c == '<') - (c == '>');
    name += c;
    if (depth == 0 && c == ' ') name.clear();
  }
  return RkUtils::CStringUtils::ReplaceAll(name, L"{anonymous}::", L"");
}

}  // namespace

CFunctionTrace::CFunctionTrace(CLogManager* manager, const CLogModule* module, const char* signature,
                               HRESULT result, bool unhandled) noexcept
    : m_result(result),
      m_module(module),
      m_exceptionState(unhandled ? ExceptionState::Unhandled : ExceptionState::None),
      m_manager(manager),
      m_signature(signature) {
  if (IsEnabled(LogFlag::kExit)) m_startTime = LogLine::Microseconds();
}

CFunctionTrace::CFunctionTrace(CLogManager* manager, const CLogModule* module, const char* signature,
                               unsigned line) noexcept
    : CFunctionTrace(manager, module, signature, S_OK, false) {
  LogName(LogFlag::kEntry, line, {});
}

CFunctionTrace::~CFunctionTrace() {
  LogName(LogFlag::kExit, 0,
          RkUtils::CWin32Exception::IsAnyPending() ? L"   *** UNHANDLED EXCEPTION PENDING ***" : L"");
  if (m_indented) m_manager->Unindent(*this);
}

HRESULT CFunctionTrace::ReturnCaught(HRESULT otherwise, std::source_location where) noexcept {
  m_exceptionState = ExceptionState::Handled;
  const auto log = [&](const wchar_t* format, auto value) {
    LogFormatted(LogFlag::kException, where.line(), format, value);
  };
  try {
    throw;
  } catch (const std::bad_alloc& error) {
    log(L"%S", error.what());
    return Return(E_OUTOFMEMORY);
  } catch (const std::exception& error) {
    log(L"%S", error.what());
  } catch (const _com_error& error) {
    log(L"COM error 0x%08X", error.Error());
    if (FAILED(error.Error())) return Return(error.Error());
  } catch (...) {
    log(L"%s", L"Unknown exception");
  }
  return Return(otherwise);
}

void CFunctionTrace::LogString(uint32_t flags, unsigned line, std::wstring_view text,
                               bool complete) noexcept {
  m_line = line;
  if (m_manager) m_manager->LogString(this, flags, text, complete);
}

bool CFunctionTrace::IsEnabled(uint32_t flags) const noexcept {
  return m_manager && m_manager->IsEnabled(flags);
}

void CFunctionTrace::ParseFunctionName(std::wstring_view fullName, std::wstring& classPart,
                                       std::wstring& shortName) {
  std::wstring name;
  int depth = 0;
  for (const wchar_t c : fullName) {
    depth += c == L'<';
    if (depth <= 0 && name.size() < kMaxNameLength) name += c;
    depth -= c == L'>';
  }

  const size_t last = name.rfind(kScopeOperator);
  if (last == name.npos || last == 0) {
    classPart.clear();
    shortName = name.substr(last == 0 ? kScopeOperator.size() : 0);
    return;
  }
  const size_t before = name.rfind(kScopeOperator, last - 1);
  const size_t start = before == name.npos ? 0 : before + kScopeOperator.size();
  classPart = name.substr(start, last - start);
  shortName = name.substr(start);
}

void CFunctionTrace::LogFormatted(uint32_t flags, unsigned line, const wchar_t* format, ...) noexcept {
  if (!m_manager) return;
  m_line = line;

  va_list arguments;
  va_start(arguments, format);
  m_manager->LogFormatted(this, flags, format, arguments);
  va_end(arguments);
}

void CFunctionTrace::LogName(uint32_t flags, unsigned line, std::wstring_view suffix,
                             bool complete) noexcept {
  if (!IsEnabled(flags)) return;
  try {
    LogString(flags, line, ShortName() + std::wstring(suffix), complete);
  } catch (const std::bad_alloc&) {
    // The line is lost.
  }
}

const std::wstring& CFunctionTrace::ShortName() {
  if (!m_namesParsed) {
    const std::wstring fullName = QualifiedName(m_signature);
    ParseFunctionName(fullName, m_classPart, m_shortName);
    if (m_shortName.empty()) m_shortName = fullName;
    m_namesParsed = true;
  }
  return m_shortName;
}

}  // namespace RkLogging
