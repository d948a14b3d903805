/*
 * Computes an MD5 digest through CryptoAPI in the order Reset, Update, Finalize, where a failed
 * call leaves the digest unfinalised.
 */
#include "iostack/crypt/md5hash.h"

namespace RkCrypt {

void CMD5Hash::Reset() {
  m_finalized = false;
  m_hash.reset();
  if (g_cryptApi.CryptAcquireContextW(m_provider.put(), nullptr, nullptr, PROV_RSA_FULL,
                                      CRYPT_VERIFYCONTEXT)) {
    g_cryptApi.CryptCreateHash(m_provider.get(), CALG_MD5, 0, 0, m_hash.put());
  }
}

void CMD5Hash::Update(std::string_view bytes) {
  if (!m_hash || bytes.empty()) return;
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  // Without the hash, later updates and Finalize return early, so no digest of incomplete input
  // comes out.
  if (!g_cryptApi.CryptHashData(m_hash.get(), data, DWORD(bytes.size()), 0)) m_hash.reset();
}

void CMD5Hash::Finalize() {
  if (m_finalized || !m_hash) return;
  DWORD size = DWORD(m_digest.size());
  m_finalized = g_cryptApi.CryptGetHashParam(m_hash.get(), HP_HASHVAL, m_digest.data(), &size, 0);
}

}  // namespace RkCrypt
