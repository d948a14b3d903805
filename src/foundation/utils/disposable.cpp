#include "foundation/utils/disposable.h"

#include <cxxabi.h>

#include <memory>
#include <typeinfo>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/sync.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {
namespace {

constexpr NamedFormat<std::wstring, void*, ULONG> kCountLine = L"%s (%p) ref is %d";

constinit CSlimLock g_typeNameLock;

}  // namespace

ULONG CDisposable::AddRefImpl() noexcept {
  RK_TRACE(trace);
  const ULONG count = ++m_count;
  if (trace.IsEnabled(RkLogging::LogFlag::kInfo)) trace.Info(kCountLine, GetTypeName(), this, count);
  return count;
}

ULONG CDisposable::DisposeImpl() noexcept {
  RK_TRACE(trace);
  // Once this reference is given up another thread may delete the object, so all is read before.
  const std::wstring typeName = trace.IsEnabled(RkLogging::LogFlag::kInfo) ? GetTypeName() : std::wstring();
  const ULONG count = --m_count;
  trace.Info(kCountLine, typeName, this, count);

  if (count == 0 && !m_keepAlive) delete this;
  return count;
}

std::wstring CDisposable::GetTypeName() noexcept try {
  const CAutoSlimLock lock(g_typeNameLock);
  if (m_typeName.empty()) {
    for (const unsigned char c : GetRuntimeTypeName()) m_typeName += c;
  }
  return m_typeName;
} catch (const std::bad_alloc&) {
  return {};
}

}  // namespace RkUtils

std::string IDisposableImpl::GetRuntimeTypeName() const {
  const char* mangled = typeid(*this).name();
  const std::unique_ptr<char, decltype(&free)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr), &free);
  return readable ? readable.get() : mangled;
}
