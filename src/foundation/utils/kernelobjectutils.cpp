#include "foundation/utils/kernelobjectutils.h"

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/securityapi.h"
#include "foundation/utils/stringutils.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {
namespace {

// Full access for the system, administrators, the local service, and every kind of logged-on user.
constexpr wchar_t kSharedAccess[] =
    L"D:(A;OICI;GA;;;SY)(A;OICI;GA;;;BA)(A;OICI;GA;;;IU)(A;OICI;GA;;;AU)"
    L"(A;OICI;GA;;;RD)(A;OICI;GA;;;PU)(A;OICI;GA;;;BU)(A;OICI;GA;;;LS)";

constexpr const wchar_t* PrefixOf(ObjectNameScope scope) {
  switch (scope) {
    case ObjectNameScope::Global: return L"Global\\";
    case ObjectNameScope::Local: return L"Local\\";
    case ObjectNameScope::Session: return L"Session\\";
    default: return L"";
  }
}

}  // namespace

HRESULT CKernelObjectUtils::CreateGlobalSecurityAttributes(CSecurityAttributes& security) {
  RK_TRACE(trace);
  security.m_attributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (g_securityApi.ConvertStringSecurityDescriptorToSecurityDescriptorW(
          kSharedAccess, SDDL_REVISION_1, security.m_converted.put(), nullptr)) {
    security.m_attributes.lpSecurityDescriptor = security.m_converted.get();
    return trace.Return(S_OK);
  }
  trace.Error(
      L"CKernelObjectUtils::CreateSecurityAttributes: ConvertStringSecurityDescriptorToSecurityDescriptor "
      L"failed");

  if (!g_securityApi.InitializeSecurityDescriptor(&security.m_fallback, SECURITY_DESCRIPTOR_REVISION)) {
    return trace.Fail(E_FAIL,
                      L"CKernelObjectUtils::CreateSecurityAttributes: InitializeSecurityDescriptor failed");
  }
  if (!g_securityApi.SetSecurityDescriptorDacl(&security.m_fallback, TRUE, nullptr, FALSE)) {
    return trace.Fail(E_FAIL,
                      L"CKernelObjectUtils::CreateSecurityAttributes: SetSecurityDescriptorDacl failed");
  }
  security.m_attributes.lpSecurityDescriptor = &security.m_fallback;
  return trace.Return(S_OK);
}

HRESULT CKernelObjectUtils::GenerateObjectName(ObjectNameScope scope, std::wstring_view name,
                                               std::wstring& objectName) {
  RK_TRACE(trace);
  objectName.clear();
  if (name.empty()) {
    return trace.Fail(E_INVALIDARG,
                      L"CKernelObjectUtils::GenerateObjectName: Invalid ObjectNameScope specified");
  }
  objectName = PrefixOf(scope) + CStringUtils::ReplaceAll(name, L"\\", L"#");
  return trace.Return(S_OK);
}

}  // namespace RkUtils
