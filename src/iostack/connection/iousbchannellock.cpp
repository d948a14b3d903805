#include <windows.h>

#include <aclapi.h>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/kernelobjectutils.h"
#include "iostack/connection/iousb.h"

RK_LOG_MODULE(IOUSB);

namespace RkIOStack {
namespace {

void ReleaseSid(PSID sid) {
  FreeSid(sid);
}

// A security descriptor that opens an event to everyone, together with what it points to.
struct EveryoneDescriptor {
  RkUtils::UniqueResource<PSID, ReleaseSid> everyone;
  RkUtils::UniqueLocal<PACL> acl;
  RkUtils::UniqueLocal<PSECURITY_DESCRIPTOR> descriptor;
};

HRESULT BuildDescriptor(EveryoneDescriptor& out) {
  RK_TRACE(trace);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, out.everyone.put())) {
    return trace.Fail(E_FAIL, L"AllocateandINitializeSid failed with error (%d)", GetLastError());
  }

  EXPLICIT_ACCESS_W access = {};
  access.grfAccessPermissions = EVENT_ALL_ACCESS;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = static_cast<wchar_t*>(out.everyone.get());
  if (const DWORD error = SetEntriesInAclW(1, &access, nullptr, out.acl.put()); error != ERROR_SUCCESS) {
    return trace.Fail(E_FAIL, L"SetEntriesinACL failed with error (%d)", error);
  }

  out.descriptor.reset(LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH));
  if (!out.descriptor) return trace.Fail(E_FAIL, L"LocalAlloc failed with error (%d)", GetLastError());
  if (!InitializeSecurityDescriptor(out.descriptor.get(), SECURITY_DESCRIPTOR_REVISION)) {
    return trace.Fail(E_FAIL, L"InitializeSecurityDescriptor failed with error (%d)", GetLastError());
  }
  if (!SetSecurityDescriptorDacl(out.descriptor.get(), TRUE, out.acl.get(), FALSE)) {
    return trace.Fail(E_FAIL, L"SetSecurityDescriptorDacl failed with error (%d)", GetLastError());
  }
  return S_OK;
}

}  // namespace

HRESULT CIOUSB::LockChannel() {
  RK_TRACE(trace);
  HRESULT result = IOError_Fail;
  for (const auto type : m_functionTypes) {
    RkDeviceManager::IDeviceFunction* function = nullptr;
    const HRESULT found = m_pDevice->GetDeviceFunction(type, &function);
    if (found == DMError_DeviceNotExist) return trace.Return(Error_DeviceNotInstalled);
    if (SUCCEEDED(found)) result = LockFunction(*function);
    if (SUCCEEDED(result)) break;
  }
  return trace.Return(result);
}

HRESULT CIOUSB::LockFunction(const RkDeviceManager::IDeviceFunction& function) {
  RK_TRACE(trace);
  RK_RETURN_IF_FAILED(trace, Init(function.GetAddress()));

  std::wstring name;
  RK_RETURN_IF_FAILED(
      trace, RkUtils::CKernelObjectUtils::GenerateObjectName(RkUtils::ObjectNameScope::Global, m_path, name));
  RK_RETURN_IF_FAILED(trace, LockChannelObject(name));

  // A trial, so that the next function gets its turn when this one cannot be opened.
  if (OpenPath()) return S_OK;
  UnlockChannelObject();
  return trace.Return(IOError_Fail);
}

// The lock is the event's existence, so any thread may release it and a process that dies does.
HRESULT CIOUSB::LockChannelObject(const std::wstring& name) {
  RK_TRACE(trace);
  if (m_channelLock) {
    trace.Error(L"Entered MutexThread with a non-NULL mutex handle!");
    m_channelLock.reset();
  }

  // Without a lock the device is still safe: it is opened without sharing.
  EveryoneDescriptor security;
  if (FAILED(BuildDescriptor(security))) return S_OK;

  SECURITY_ATTRIBUTES attributes = {sizeof attributes, security.descriptor.get(), FALSE};
  RkUtils::UniqueHandle event(CreateEventW(&attributes, FALSE, TRUE, name.c_str()));
  if (!event) return trace.Fail(IOError_ChannelLocked, L"CreateMutex failed with error (%d)", GetLastError());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    return trace.Fail(IOError_ChannelLocked, L"CreateMutex failed with error ERROR_ALREADY_EXISTS");
  }
  m_channelLock = std::move(event);
  return S_OK;
}

void CIOUSB::UnlockChannelObject() {
  RK_TRACE(trace);
  m_channelLock.reset();
}

}  // namespace RkIOStack
