#include "iostack/crypt/digestresponse.h"

#include <initializer_list>
#include <utility>

#include "iostack/http/wiretext.h"

namespace RkCrypt {
namespace {

std::string Field(std::wstring_view text) {
  return text.size() <= RkIOStack::kLongestWireField ? RkIOStack::ToWireText(text) : std::string();
}

// Leaves the hash holding the digest of the fields joined by colons.
std::string Digest(CMD5Hash& hash, std::initializer_list<std::string_view> fields) {
  hash.Reset();
  std::string_view separator;
  for (const auto field : fields) {
    hash.Update(std::exchange(separator, ":"));
    hash.Update(field);
  }
  hash.Finalize();
  return hash.GetHexDigest<char>();
}

}  // namespace

CMD5Hash CalculateDigestResponse(const DigestInput& input) {
  CMD5Hash hash;
  const auto ha1 = Digest(hash, {Field(input.user), Field(input.realm), Field(input.password)});
  const auto ha2 = input.qop == L"auth-int"
                       ? Digest(hash, {Field(input.method), Field(input.uri), Digest(hash, {input.body})})
                       : Digest(hash, {Field(input.method), Field(input.uri)});
  if (input.qop.empty()) {
    Digest(hash, {ha1, Field(input.nonce), ha2});
  } else {
    Digest(hash, {ha1, Field(input.nonce), Field(input.nonceCount), Field(input.clientNonce),
                  Field(input.qop), ha2});
  }
  return hash;
}

}  // namespace RkCrypt
