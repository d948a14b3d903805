#pragma once

#include <string_view>

#include "iostack/crypt/md5hash.h"

namespace RkCrypt {

struct DigestInput {
  std::wstring_view nonce;
  std::wstring_view clientNonce;
  std::wstring_view user;
  std::wstring_view realm;
  std::wstring_view password;
  std::wstring_view qop;  // Empty, "auth" or "auth-int".
  std::wstring_view uri;
  std::wstring_view method = L"GET";
  std::wstring_view nonceCount = L"00000001";
  std::string_view body = {};  // Counts for "auth-int" only.
};

// The "response" value of RFC 2617.
CMD5Hash CalculateDigestResponse(const DigestInput& input);

}  // namespace RkCrypt
