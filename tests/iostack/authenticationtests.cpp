#include <gmock/gmock.h>

#include "foundation/utils/os/cryptapi.h"
#include "iostack/crypt/base64.h"
#include "iostack/httpnavigateparams.h"
#include "iostack/ihttpclient.h"
#include "sim/system/importredirect.h"
#include "tests/iostack/scriptedconnection.h"

namespace RkIOStack {
namespace {

using testing::HasSubstr;

std::string Refusal(const std::string& challenge) {
  return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: " + challenge +
         "\r\nContent-Length: 7\r\n\r\nrefused";
}

// The user of the worked example in RFC 2617.
class Authentication : public testing::Test {
protected:
  Authentication() {
    client->SetUserName(L"Mufasa");
    client->SetPassword(L"Circle Of Life");
  }

  // The Authorization header of the second request; empty when there was none.
  std::string AnswerTo(const std::string& challenge, ContentBuffer* content = nullptr) {
    CHTTPNavigateParams params;
    params.SetURI(L"/dir/index.html");
    params.SetCNonce(L"0a4f113b");
    params.SetContentBuffer(content);
    device.writes.clear();
    device.answers = {Refusal(challenge), secondAnswer};
    EXPECT_EQ(client->Navigate(&params, nullptr), S_OK);
    EXPECT_EQ(device.sessions, 0);
    if (device.writes.size() < 2) return {};

    const std::string& request = device.writes[1];
    const size_t start = request.find("Authorization: ") + 15;
    return request.substr(start, request.find("\r\nHOST") - start);
  }

  Support::CScriptedConnection device;
  const RefPtr<IHTTPClient> client = CreateHTTPClient(&device);
  std::string secondAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi";
};

TEST_F(Authentication, AnswersDigestChallengesAsRfc2617Does) {
  const std::string realm = R"(Digest Realm="testrealm@host.com",  )";
  const std::string nonce = R"(nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093")";
  const std::string start = R"(Digest username="Mufasa", realm="testrealm@host.com", )" + nonce +
                            R"(, uri="/dir/index.html", algorithm=MD5, )";

  EXPECT_EQ(
      AnswerTo(realm + R"(qop="auth,auth-int", )" + nonce + R"(, opaque="5ccc069c403ebaf9f0171e9517f40e41")"),
      start + R"(qop=auth, nc=00000001, cnonce="0a4f113b", response="6629fae49393a05397450978507c4ef1", )"
              R"(opaque="5ccc069c403ebaf9f0171e9517f40e41")");
  EXPECT_EQ(client->GetContent(), "hi");
  EXPECT_EQ(AnswerTo(realm + nonce), start + R"(response="670fd8c2df070c60b045671b8b24ff02", opaque="")");
  EXPECT_EQ(
      AnswerTo(realm + "qop=auth-int," + nonce),
      start +
          R"(qop=auth-int, nc=00000001, cnonce="0a4f113b", response="5e6610ecf9ba3017a4870ad48e3ad30b", opaque="")");
}

TEST_F(Authentication, SendsAnEmptyDigestWithoutAProvider) {
  const auto failing = SIM_FAIL(nullptr, CryptAcquireContextW, FALSE, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_THAT(AnswerTo("Digest nonce=1"), HasSubstr(R"(response="",)"));
}

TEST_F(Authentication, AnswersBasicChallengesOnOneLine) {
  client->SetUserName(L"Aladdin");
  client->SetPassword(L"open sesame");
  EXPECT_EQ(AnswerTo("basic realm=x"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");

  client->SetPassword(std::wstring(100, L'x'));
  const std::string longer = AnswerTo("Basic realm=x");
  EXPECT_EQ(longer.size(), 6u + 144);
  EXPECT_EQ(longer.find_first_of("\r\n"), longer.npos);

  client->SetUserName(L"");
  EXPECT_EQ(AnswerTo("Basic realm=x"), "Basic Og==");
}

TEST_F(Authentication, TriesOnceAndOnlyASchemeThatItKnows) {
  EXPECT_EQ(AnswerTo("Digest"), "");
  EXPECT_EQ(AnswerTo("Negotiate abc"), "");

  secondAnswer = Refusal("Basic realm=x");
  AnswerTo("Basic realm=x");
  EXPECT_EQ(device.writes.size(), 2u);
  EXPECT_EQ(client->GetStatusCode(), 401u);
}

TEST_F(Authentication, KeepsTheRefusalOutOfTheCallersBuffer) {
  char bytes[8];
  ContentBuffer content = {reinterpret_cast<BYTE*>(bytes), sizeof bytes, 0};
  AnswerTo("Basic realm=x", &content);
  EXPECT_EQ(std::string_view(bytes, content.bytes), "hi");
}

TEST(Base64, EndsEveryFullLine) {
  const auto encode = [](size_t length) {
    return RkCrypt::CBase64<wchar_t>(std::wstring(length, 0x1FF)).Text();
  };
  EXPECT_EQ(encode(0), L"");
  EXPECT_EQ(encode(56), std::wstring(74, L'/') + L"8=");
  EXPECT_EQ(encode(57), std::wstring(76, L'/') + L"\r\n");
  EXPECT_EQ(encode(58), std::wstring(76, L'/') + L"\r\n/w==");
}

}  // namespace
}  // namespace RkIOStack
