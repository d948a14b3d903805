/*
 * Drives CXmlDocumentSender against a simulated scanner and checks both what goes over the wire
 * and what comes back. The fixture parses one job document and starts the tag and the location
 * with old text, so a test can tell an output that was cleared from one that was left alone. The
 * tests set up answers for POST on /Jobs, post, and then look at the result, the outputs and the
 * recorded requests.
 */
#include "devicemodel/helpers/xmldocumentsender.h"
#include "tests/devicemodel/devicetest.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using RkIOStack::MakeHTTPStatusResult;

class XmlDocumentSender : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    m_sender->Initialize(m_client.get());
    m_job = Parse(ResourceType::kJob, "<Job>1</Job>");
  }
  HRESULT Post(RkUtils::IProgressSink* progress = nullptr) {
    return m_sender->PostDocument(m_job.get(), L"/Jobs", m_tag, m_location, m_headers, progress);
  }
  void Answer(const Sim::Response& response, size_t times = Sim::CScanner::kAlways) {
    m_scanner.Answer("POST", "/Jobs", response, times);
  }

  const RefPtr<IXmlDocumentSender> m_sender = MakeRef<CXmlDocumentSender>();
  RefPtr<IXmlDocument> m_job;
  // Input and output at once: it goes out as If-None-Match, and a success replaces it with the
  // ETag of the answer, or with an empty string if there is none.
  std::wstring m_tag = L"old";
  std::wstring m_location = L"left over";
  RkIOStack::HTTPHeaderMap m_headers;
};

TEST_F(XmlDocumentSender, PostsTheDocumentAndHandsBackTheAnswer) {
  // The lower-case name shows that the lookup of Location ignores case.
  Answer({.status = 201, .headers = {{"location", "/Jobs/1"}, {"ETag", "new"}, {"X-More", "more"}}});
  ASSERT_EQ(Post(), S_OK);
  EXPECT_EQ(m_location, L"/Jobs/1");
  EXPECT_EQ(m_tag, L"new");
  EXPECT_EQ(m_headers[L"X-More"], L"more");

  const Sim::Request request = m_channel.Requests().at(0);
  EXPECT_EQ(request.Header("Content-Type"), "text/xml");
  EXPECT_EQ(request.Header("If-None-Match"), "old");
  EXPECT_THAT(request.body, testing::HasSubstr("<Job>1</Job>"));
}

TEST_F(XmlDocumentSender, PostWithoutADocumentHasNoBody) {
  Answer({.status = 204});
  // A null document is an error and does not mean an empty body; the overload without that
  // parameter posts none.
  EXPECT_EQ(m_sender->PostDocument(nullptr, L"/Jobs", m_tag, m_location, m_headers, nullptr), E_INVALIDARG);
  ASSERT_EQ(m_sender->PostDocument(L"/Jobs", m_tag, m_location, m_headers, nullptr), S_OK);
  EXPECT_EQ(m_tag, L"");
  EXPECT_EQ(m_location, L"");
  EXPECT_THAT(m_channel.Requests().at(0).head, testing::Not(testing::HasSubstr("Content-")));
}

TEST_F(XmlDocumentSender, ARefusalIsReturnedAtOnce) {
  // 207 lies in the 2xx range and still counts as a refusal. Each answer is queued once, so four
  // statuses must leave four requests; a resend would raise the count.
  for (const int status : {207, 304, 409, 500}) {
    Answer({.status = status, .headers = {{"Location", "/Jobs/1"}, {"ETag", "new"}}}, 1);
    EXPECT_EQ(Post(), MakeHTTPStatusResult(status));
    EXPECT_EQ(m_location, L"");
    EXPECT_EQ(m_tag, L"old");
  }
  EXPECT_EQ(Targets().size(), 4u);
}

TEST_F(XmlDocumentSender, ResendsToABusyDeviceForTenSeconds) {
  Answer({.status = 503});
  const DWORD start = m_clock.Now();
  EXPECT_EQ(Post(), MakeHTTPStatusResult(503));
  EXPECT_GE(m_clock.Now() - start, 10000u);
  // Two requests prove a resend. At most 21 means 20 gaps in ten seconds, so about half a second
  // or more between them.
  EXPECT_THAT(Targets().size(), testing::AllOf(testing::Ge(2u), testing::Le(21u)));
}

TEST_F(XmlDocumentSender, WithoutALimitResendsUntilTheDeviceTakesIt) {
  // 25 refusals are more than the 21 requests allowed under the default limit above, so the
  // success can only come from the changed setting.
  Answer({.status = 503, .headers = {{"Retry-After", "1"}}}, 25);
  Answer({.status = 201, .headers = {{"Location", "/Jobs/1"}}});
  m_sender->SetRetryTimeout(INFINITE);
  EXPECT_EQ(Post(), S_OK);
  EXPECT_EQ(m_location, L"/Jobs/1");
  EXPECT_FALSE(m_headers.contains(L"Retry-After"));
  // A resend has to start the document from its beginning again, not from where the previous
  // attempt stopped reading.
  EXPECT_EQ(m_channel.Requests().back().body, m_channel.Requests().front().body);
}

TEST_F(XmlDocumentSender, ACancelEndsTheResending) {
  Answer({.status = 503});
  m_sender->SetRetryTimeout(INFINITE);
  CCancelWhen cancel([&](double) { return Targets().size() == 3; });
  EXPECT_EQ(Post(&cancel), Error_Cancelled);
  EXPECT_EQ(Targets().size(), 3u);
}

TEST_F(XmlDocumentSender, ReadsItsOwnResponseWhileAnotherThreadUsesTheClient) {
  Answer({.status = 201, .headers = {{"Location", "/Jobs/1"}}});
  WithRival([&] { EXPECT_EQ(Post(), S_OK); });
  EXPECT_EQ(m_location, L"/Jobs/1");
}

}  // namespace
}  // namespace Support
