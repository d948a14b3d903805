#include "foundation/logging/logmanager.h"

#include "foundation/logging/lasterrorsaver.h"
#include "foundation/logging/logline.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/os/win32exception.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/stringutils.h"

namespace RkLogging {
namespace {

using RkUtils::CAutoCriticalSection;
using RkUtils::CPathUtils;

constexpr std::wstring_view kIndentStep = L"  ";

// In the order of Component.
[[gnu::init_priority(101)]] CLogManager g_managers[] = {
    CLogManager(L"WzScanCorvaneMiniDvr"),
    CLogManager("FaxImageUtils"),
    CLogManager(L"ScanService"),
    CLogManager(L"ServiceModelLib"),
    CLogManager("Utils"),
    CLogManager("DeviceManagerLib"),
    CLogManager("HTTPClientLib"),
    CLogManager("IOAbstraction"),
    CLogManager("IOUSB"),
    CLogManager("VESK_Scan"),
    CLogManager("VeskCommon"),
    CLogManager("IOCommon"),
};
static_assert(std::size(g_managers) == static_cast<size_t>(Component::IOCommon) + 1);

// A bad pointer among a line's arguments, or a fault in the monitor, costs that line and no more.
void SurviveFaults(const wchar_t* report, const std::function<void()>& body) {
  try {
    RkUtils::CallWithSeTranslation(body);
  } catch (const RkUtils::CWin32Exception& fault) {
    for (const wchar_t* piece : {report, fault.GetDescription(), L")\r\n"}) OutputDebugStringW(piece);
  }
}

}  // namespace

CLogManager& ManagerOf(Component component) noexcept {
  return g_managers[static_cast<size_t>(component)];
}

CLogManager::CLogManager(const wchar_t* componentName) noexcept {
  try {
    Init(componentName ? componentName : L"");
  } catch (const std::bad_alloc&) {
    // The manager stays silent.
  }
}

CLogManager::CLogManager(const char* componentName) noexcept {
  try {
    Init(RkUtils::CStringUtils::Widen(componentName ? componentName : "", CP_ACP));
  } catch (const std::bad_alloc&) {
    // The manager stays silent.
  }
}

CLogManager::~CLogManager() {
  m_initialised = false;
}

void CLogManager::Init(std::wstring componentName) {
  const std::wstring ownFile = CPathUtils::GetLastComponent(RkUtils::ModulePath(RkUtils::OwnModule()));
  const std::wstring ownName = ownFile.substr(0, ownFile.rfind(L'.'));
  m_componentName = componentName.empty() ? ownName : std::move(componentName);
  m_programName = CPathUtils::GetLastComponent(RkUtils::ModulePath(nullptr));

  const std::wstring namePrefix = ownName + RkUtils::Format(L"[%ld]", GetCurrentProcessId());
  m_storeBlock.Attach(namePrefix);
  m_monitorBlock.Attach(namePrefix);
  m_store = m_storeBlock.get();
  m_initialised = m_store != nullptr;
}

void CLogManager::LogString(CFunctionTrace* scope, uint32_t flags, std::wstring_view text,
                            bool complete) noexcept {
  WithConfig(scope, flags,
             [&](CLogConfig& config) { InternalLogSimpleString(config, scope, flags, text, complete); });
}

void CLogManager::LogFormatted(CFunctionTrace* scope, uint32_t flags, const wchar_t* format,
                               va_list arguments) noexcept {
  WithConfig(scope, flags, [&](CLogConfig& config) {
    InternalLogFormattedString(config, scope, flags, format, arguments);
  });
}

void CLogManager::Unindent(CFunctionTrace& scope) noexcept {
  if (!m_initialised.load(std::memory_order_acquire)) return;
  const CAutoCriticalSection lock(m_lock);
  const CAutoCriticalSection storeLock(m_store->Lock());
  if (std::exchange(scope.m_indented, false)) Indentation().erase(0, kIndentStep.size());
}

void CLogManager::LogVarargs(CFunctionTrace* scope, uint32_t flags, const wchar_t* format, ...) noexcept {
  va_list arguments;
  va_start(arguments, format);
  LogFormatted(scope, flags, format, arguments);
  va_end(arguments);
}

template <class Write>
void CLogManager::WithConfig(const CFunctionTrace* scope, uint32_t flags, Write write) noexcept {
  if (!IsEnabled(flags)) return;

  const CLastErrorSaver lastError;
  const CAutoCriticalSection lock(m_lock);
  const CAutoCriticalSection storeLock(m_store->Lock());
  m_callerLastError = lastError.Value();
  try {
    CLogConfig* config = LookUp(scope);
    if (config && config->Admits(flags)) write(*config);
  } catch (...) {
    // The line is lost, and there is nowhere to say so.
  }
}

void CLogManager::InternalLogFormattedString(CLogConfig& config, CFunctionTrace* scope, uint32_t flags,
                                             const wchar_t* format, va_list arguments) {
  SurviveFaults(L"Exception Exit: InternalLogFormattedString (", [&] {
    InternalLogSimpleString(config, scope, flags, RkUtils::FormatV(format, arguments), true);
  });
}

void CLogManager::InternalLogSimpleString(CLogConfig& config, CFunctionTrace* scope, uint32_t flags,
                                          std::wstring_view text, bool complete) {
  SurviveFaults(L"Exception Exit: InternalLogSimpleString (", [&] {
    OpenIfMarked(config);
    if (!scope) return WriteLine(config, flags & config.categories, 0, text);

    scope->m_message += text;
    if (complete) WriteScopeLine(config, *scope, flags);
  });
}

void CLogManager::WriteScopeLine(CLogConfig& config, CFunctionTrace& scope, uint32_t flags) {
  std::wstring message = std::exchange(scope.m_message, {});
  if (flags & LogFlag::kExit) BeforeExitLine(config, scope, message);
  WriteLine(config, flags & config.categories, scope.m_line, message);
  if (flags & LogFlag::kEntry) AfterEntryLine(config, scope);
  if (flags & LogFlag::kExit) AfterExitLine(config, scope);
}

void CLogManager::BeforeExitLine(const CLogConfig& config, CFunctionTrace& scope, std::wstring& message) {
  // A scope that began while logging was off did not look at the clock.
  if (config.Has(LogOption::kDuration) && scope.m_startTime != 0) {
    message += RkUtils::Format(L" (Dur: %I64d us) ", LogLine::Microseconds() - scope.m_startTime);
  }
  if (scope.m_exceptionState == CFunctionTrace::ExceptionState::Handled) message += L"(handled exception) ";
  if (scope.m_exceptionState == CFunctionTrace::ExceptionState::Unhandled) {
    message += L"(*unhandled exception*) ";
  }
  if (std::exchange(scope.m_indented, false)) Indentation().erase(0, kIndentStep.size());
}

void CLogManager::AfterEntryLine(const CLogConfig& config, CFunctionTrace& scope) {
  if (CExtMonitorBlock* monitor = m_monitorBlock.get()) {
    const std::wstring& shortName = scope.ShortName();
    monitor->ClassEntered(scope.m_classPart);
    monitor->FunctionEntered(shortName);
  }
  if (config.Has(LogOption::kIndent)) {
    Indentation() += kIndentStep;
    scope.m_indented = true;
  }
}

void CLogManager::AfterExitLine(CLogConfig& config, CFunctionTrace& scope) {
  if (scope.m_result != S_OK) {
    WriteLine(config, config.categories & LogFlag::kResult, 0,
              LogLine::ResultText(scope.m_result, m_callerLastError));
  }
  if (CExtMonitorBlock* monitor = m_monitorBlock.get()) monitor->FunctionExited(scope.ShortName());
}

std::wstring& CLogManager::Indentation() {
  return m_defaultConfig.file ? m_defaultConfig.file->indentation : m_store->DefaultIndentation();
}

}  // namespace RkLogging
