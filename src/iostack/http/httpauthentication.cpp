/*
 * Turns a server's challenge into stored values and, for a later request, those values into
 * credentials. The two halves meet only in the navigate parameters: TakeUpChallenge writes the
 * scheme, realm, nonce and opaque that AddAuthorization reads. The scheme also carries the choice
 * of qop.
 */
#include "iostack/http/httpauthentication.h"

#include <algorithm>
#include <map>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/stringutils.h"
#include "iostack/crypt/base64.h"
#include "iostack/crypt/digestresponse.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

using RkUtils::CStringUtils;

// The position of the first comma outside quotes, or the end.
size_t EndOfValue(std::wstring_view text) {
  bool quoted = false;
  const auto end = std::ranges::find_if(text, [&](wchar_t c) {
    // In qop="auth,auth-int", nonce="x" the first comma lies inside quotes, so the value ends at
    // the second.
    if (c == L'"') quoted = !quoted;
    return c == L',' && !quoted;
  });
  return end - text.begin();
}

// For realm="a, b", qop="auth" the map holds a, b under realm and auth under qop. Names are
// lower-cased for the lookups, and a repeated name keeps its last value.
std::map<std::wstring, std::wstring> ParseDigestParameters(std::wstring_view text) {
  std::map<std::wstring, std::wstring> parameters;
  for (;;) {
    while (text.starts_with(L' ')) text.remove_prefix(1);
    const size_t equals = text.find(L'=');
    if (equals == text.npos) return parameters;
    const auto name = text.substr(0, equals);
    text.remove_prefix(equals + 1);

    const auto value = text.substr(0, EndOfValue(text));
    // The last value has no comma behind it, and removing more than is left would be undefined.
    text.remove_prefix(std::min(value.size() + 1, text.size()));
    parameters[CStringUtils::ToLower(name)] = CStringUtils::ReplaceAll(value, L"\"", L"");
  }
}

// A list of auth,auth-int gives DigestAuth, auth-int alone gives DigestAuthInt, and an empty qop
// gives the form without qop, nc and cnonce.
HTTPAuthScheme DigestSchemeFor(std::wstring_view qop) {
  if (qop == L"auth" || qop.find(L"auth,") != qop.npos) return HTTPAuthScheme::DigestAuth;
  return qop.find(L"auth-int") != qop.npos ? HTTPAuthScheme::DigestAuthInt : HTTPAuthScheme::Digest;
}

std::wstring BasicCredentials(const IHTTPNavigateParams& params) {
  const RkCrypt::CBase64<wchar_t> encoded(params.GetUserNameW() + L":" + params.GetPassword());
  // BuildRequest refuses a header that holds a line break, so those in the encoded text have to
  // go.
  return L"Basic " + CStringUtils::ReplaceAll(encoded.Text(), L"\r\n", L"");
}

std::wstring DigestCredentials(IHTTPNavigateParams& params, std::wstring_view qop) {
  std::wstring method;
  params.GetHTTPMethodText(method);
  // BuildRequest puts the target right behind this text, so it ends in a space that the hash input
  // must not have.
  method = CStringUtils::ReplaceAll(method, L" ", L"");
  const auto* body = static_cast<const char*>(params.GetData());

  const RkCrypt::DigestInput input = {
      .nonce = params.GetNonce(),
      .clientNonce = params.GetCNonce(),
      .user = params.GetUserNameW(),
      .realm = params.GetRealm(),
      .password = params.GetPassword(),
      .qop = qop,
      .uri = params.GetURI(),
      .method = method,
      .nonceCount = qop.empty() ? std::wstring_view() : params.IncrNonceCount(),
      .body = {body, body ? params.GetDataLength() : 0},
  };

  auto value = RkUtils::Format(LR"(Digest username="%s", realm="%s", nonce="%s", uri="%s", algorithm=MD5)",
                               input.user, input.realm, input.nonce, input.uri);
  if (!qop.empty()) {
    value += RkUtils::Format(LR"(, qop=%s, nc=%s, cnonce="%s")", qop, input.nonceCount, input.clientNonce);
  }
  const auto response = RkCrypt::CalculateDigestResponse(input).GetHexDigest<wchar_t>();
  return value + RkUtils::Format(LR"(, response="%s", opaque="%s")", response, params.GetOpaque());
}

}  // namespace

void TakeUpChallenge(std::wstring_view challenge, IHTTPNavigateParams& params) {
  RK_TRACE(trace);
  const size_t space = challenge.find(L' ');
  if (space == challenge.npos) return;

  const auto scheme = challenge.substr(0, space);
  if (CStringUtils::EqualsNoCase(scheme, L"Basic")) {
    params.SetAuthScheme(HTTPAuthScheme::Basic);
  } else if (CStringUtils::EqualsNoCase(scheme, L"Digest")) {
    auto parameters = ParseDigestParameters(challenge.substr(space));
    // A missing parameter reads as empty here, so a new challenge also clears a value left by an
    // earlier one.
    params.SetAuthScheme(DigestSchemeFor(parameters[L"qop"]));
    params.SetRealm(parameters[L"realm"]);
    params.SetNonce(parameters[L"nonce"]);
    params.SetOpaque(parameters[L"opaque"]);
  }
}

void AddAuthorization(IHTTPNavigateParams& params) {
  RK_TRACE(trace);
  std::wstring credentials;
  switch (params.GetAuthScheme()) {
    case HTTPAuthScheme::Basic: credentials = BasicCredentials(params); break;
    case HTTPAuthScheme::Digest: credentials = DigestCredentials(params, L""); break;
    case HTTPAuthScheme::DigestAuth: credentials = DigestCredentials(params, L"auth"); break;
    case HTTPAuthScheme::DigestAuthInt: credentials = DigestCredentials(params, L"auth-int"); break;
    default: return;
  }
  params.AddExtraHeader(L"Authorization", credentials);
  // Once this is set, CHTTPClient::Exchange takes a further 401 as final, which ends the repeats.
  params.SetTriedAuthenticating(true);
}

}  // namespace RkIOStack
