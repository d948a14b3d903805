#include "foundation/utils/os/win32exception.h"

#include <atomic>

#include "foundation/utils/os/sync.h"

namespace RkUtils {
namespace {

constinit std::atomic<long> g_liveExceptions = 0;

// Faults that the system raises. C++ exceptions, debugger messages and remote-call errors also pass every
// vectored handler on the way to their own; and after a stack overflow there is no room to throw.
bool IsFault(DWORD code) {
  constexpr DWORD kSeverityAndCustomerBits = 0xE0000000;
  return (code & kSeverityAndCustomerBits) == ERROR_SEVERITY_ERROR && code != EXCEPTION_STACK_OVERFLOW;
}

CONTEXT CallerOf(CONTEXT context) {
  DWORD64 imageBase = 0;
  if (auto* function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr)) {
    void* handlerData = nullptr;
    DWORD64 frame = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &frame,
                     nullptr);
  } else {
    // A leaf function has nothing on the stack but its return address.
    context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
    context.Rsp += sizeof(DWORD64);
  }
  return context;
}

// Stands in for _set_se_translator, which this compiler lacks. While it is on a thread's stack, a fault on
// that thread resumes as if the function that holds it had called Throw.
class CTranslator {
public:
  CTranslator() noexcept : m_handler(AddVectoredExceptionHandler(FALSE, &OnException)) {
    const CAutoSlimLock lock(s_lock);
    m_next = std::exchange(s_newest, this);
  }

  ~CTranslator() {
    if (m_handler) RemoveVectoredExceptionHandler(m_handler);
    const CAutoSlimLock lock(s_lock);
    CTranslator** link = &s_newest;
    while (*link != this) link = &(*link)->m_next;
    *link = m_next;
  }

private:
  static CTranslator* OfThisThread() noexcept {
    const CAutoSlimLock lock(s_lock);
    CTranslator* translator = s_newest;
    while (translator && translator->m_thread != GetCurrentThreadId()) translator = translator->m_next;
    return translator;
  }

  static LONG WINAPI OnException(EXCEPTION_POINTERS* exception) noexcept {
    if (!IsFault(exception->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    CTranslator* translator = OfThisThread();
    if (!translator || translator->m_record.ExceptionCode != 0) return EXCEPTION_CONTINUE_SEARCH;

    translator->m_record = *exception->ExceptionRecord;
    return translator->Redirect(*exception->ContextRecord) ? EXCEPTION_CONTINUE_EXECUTION
                                                           : EXCEPTION_CONTINUE_SEARCH;
  }

  bool Redirect(CONTEXT& context) const noexcept {
    CONTEXT holder = context;
    for (CONTEXT caller = CallerOf(holder); caller.Rsp <= reinterpret_cast<DWORD64>(this);
         caller = CallerOf(holder)) {
      if (caller.Rsp <= holder.Rsp) return false;
      holder = caller;
    }

    holder.Rsp -= sizeof(DWORD64);
    *reinterpret_cast<DWORD64*>(holder.Rsp) = holder.Rip;
    holder.Rip = reinterpret_cast<DWORD64>(&Throw);
    holder.Rcx = reinterpret_cast<DWORD64>(&m_record);
    context = holder;
    return true;
  }

  [[noreturn]] static void Throw(const EXCEPTION_RECORD* record) {
    TranslateSeException(record->ExceptionCode, *record);
  }

  static constinit inline CSlimLock s_lock;
  static constinit inline CTranslator* s_newest = nullptr;

  void* const m_handler;
  const DWORD m_thread = GetCurrentThreadId();
  CTranslator* m_next;
  EXCEPTION_RECORD m_record{};
};

}  // namespace

CWin32Exception::CWin32Exception(const EXCEPTION_RECORD& record) noexcept
    : m_address(record.ExceptionAddress), m_code(record.ExceptionCode) {
  ++g_liveExceptions;
}

CWin32Exception::CWin32Exception(const CWin32Exception& other) noexcept
    : std::exception(other), m_address(other.m_address), m_code(other.m_code) {
  ++g_liveExceptions;
}

CWin32Exception::~CWin32Exception() {
  --g_liveExceptions;
}

const wchar_t* CWin32Exception::GetDescription() const noexcept {
  switch (m_code) {
    case EXCEPTION_ACCESS_VIOLATION: return L"Access violation";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return L"Division by zero";
    default: return L"Win32 exception";
  }
}

bool CWin32Exception::IsAnyPending() noexcept {
  return g_liveExceptions > 0;
}

void TranslateSeException(DWORD code, const EXCEPTION_RECORD& record) {
  if (code == EXCEPTION_ACCESS_VIOLATION) throw CAccessViolation(record);
  throw CWin32Exception(record);
}

// It needs a frame of its own to be resumed in, whose one call the compiler knows nothing about.
[[gnu::noipa]] void CallWithSeTranslation(const std::function<void()>& body) {
  CTranslator translator;
  body();
}

}  // namespace RkUtils
