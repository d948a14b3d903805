#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "foundation/utils/os/cryptapi.h"
#include "foundation/utils/os/handle.h"

namespace RkCrypt {

// An MD5 digest from the system's provider. When the provider fails it is never finalised, and its text is
// empty. One thread uses it at a time.
class CMD5Hash {
public:
  // Starts a digest; a new object needs this too.
  void Reset();
  void Update(std::string_view bytes);
  void Finalize();

  // 32 lower-case digits.
  template <class Char>
  std::basic_string<Char> GetHexDigest() const {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::basic_string<Char> text;
    if (!m_finalized) return text;
    for (const BYTE byte : m_digest) text += {Char(kDigits[byte >> 4]), Char(kDigits[byte & 15])};
    return text;
  }

private:
  static void ReleaseProvider(HCRYPTPROV provider) { g_cryptApi.CryptReleaseContext(provider, 0); }
  static void DestroyHash(HCRYPTHASH hash) { g_cryptApi.CryptDestroyHash(hash); }

  bool m_finalized = false;
  std::array<BYTE, 16> m_digest = {};
  RkUtils::UniqueResource<HCRYPTPROV, ReleaseProvider> m_provider;
  RkUtils::UniqueResource<HCRYPTHASH, DestroyHash> m_hash;
};

}  // namespace RkCrypt
