#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/utils/os/handle.h"

namespace RkUtils {

enum class ObjectNameScope { None, Global, Local, Session };

// Security attributes together with the descriptor that they point to. It lives on its user's stack.
class CSecurityAttributes {
public:
  CSecurityAttributes() = default;
  CSecurityAttributes(const CSecurityAttributes&) = delete;
  CSecurityAttributes& operator=(const CSecurityAttributes&) = delete;

  SECURITY_ATTRIBUTES* get() noexcept { return &m_attributes; }

private:
  friend class CKernelObjectUtils;

  SECURITY_ATTRIBUTES m_attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  UniqueLocal<PSECURITY_DESCRIPTOR> m_converted;
  SECURITY_DESCRIPTOR m_fallback{};
};

// Names and access rights of the kernel objects that processes of different users share. Any thread may call.
class CKernelObjectUtils {
public:
  static HRESULT CreateGlobalSecurityAttributes(CSecurityAttributes& security);
  static HRESULT GenerateObjectName(ObjectNameScope scope, std::wstring_view name, std::wstring& objectName);
};

}  // namespace RkUtils
