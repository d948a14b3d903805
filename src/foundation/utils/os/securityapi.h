#pragma once

#include <windows.h>

#include <sddl.h>

// The way to security descriptors.
// Results and last errors are the system's own. There is one instance, which any thread may call.
class CSecurityApi {
public:
  virtual BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(const wchar_t* text, DWORD revision,
                                                                    PSECURITY_DESCRIPTOR* descriptor,
                                                                    ULONG* bytes) const noexcept {
    return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(text, revision, descriptor, bytes);
  }
  virtual BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) const noexcept {
    return ::InitializeSecurityDescriptor(descriptor, revision);
  }
  virtual BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, ACL* list,
                                         BOOL defaulted) const noexcept {
    return ::SetSecurityDescriptorDacl(descriptor, present, list, defaulted);
  }
};

inline constexpr CSecurityApi g_securityApi;
