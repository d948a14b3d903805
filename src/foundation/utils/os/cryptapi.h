#pragma once

#include <windows.h>

#include <wincrypt.h>

// The way to CryptoAPI's hashes.
// Results and last errors are the system's own. There is one instance, which any thread may call.
class CCryptApi {
public:
  virtual BOOL CryptAcquireContextW(HCRYPTPROV* context, const wchar_t* container, const wchar_t* provider,
                                    DWORD type, DWORD flags) const noexcept {
    return ::CryptAcquireContextW(context, container, provider, type, flags);
  }
  virtual BOOL CryptCreateHash(HCRYPTPROV context, ALG_ID algorithm, HCRYPTKEY key, DWORD flags,
                               HCRYPTHASH* hash) const noexcept {
    return ::CryptCreateHash(context, algorithm, key, flags, hash);
  }
  virtual BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD bytes, DWORD flags) const noexcept {
    return ::CryptHashData(hash, data, bytes, flags);
  }
  virtual BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD parameter, BYTE* data, DWORD* bytes,
                                 DWORD flags) const noexcept {
    return ::CryptGetHashParam(hash, parameter, data, bytes, flags);
  }
  virtual BOOL CryptDestroyHash(HCRYPTHASH hash) const noexcept { return ::CryptDestroyHash(hash); }
  virtual BOOL CryptReleaseContext(HCRYPTPROV context, DWORD flags) const noexcept {
    return ::CryptReleaseContext(context, flags);
  }
};

inline constexpr CCryptApi g_cryptApi;
