/*
 * Checks how firmware jobs are read and cancelled over HTTP, and how job URLs are cut down to
 * paths. A test starts a job with a POST or prepares an answer, then calls a short-lived helper
 * that works on the fixture's cache and client. The fixture registers the job type first, since
 * the cache refuses types it does not know.
 */
#include "devicemodel/helpers/fwjobshelper.h"
#include "devicemodel/veskerrors.h"
#include "iostack/httpnavigateparams.h"
#include "sim/scanner/xmltext.h"
#include "tests/devicemodel/devicetest.h"
#include "tests/devicemodel/threadredirect.h"

namespace Support {
namespace {

using namespace RkDeviceModel;

TEST(StripJobUri, CutsOnlyAnAbsoluteUrlDownToItsPath) {
  std::wstring url = L"http://localhost:8080/Jobs/JobList/3";
  EXPECT_EQ(StripJobUri(url), S_OK);
  EXPECT_EQ(url, L"/Jobs/JobList/3");

  // Without both a host and a path there is nothing to cut. The call then fails and leaves the
  // text as it was.
  for (const std::wstring nothingToCut : {L"", L"/Jobs/JobList/3", L"/Scan/Jobs/3", L"http://localhost"}) {
    url = nothingToCut;
    EXPECT_EQ(StripJobUri(url), E_FAIL);
    EXPECT_EQ(url, nothingToCut);
  }
}

class FWJobsHelper : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    m_documents->RegisterKnownResource(ResourceType::kJob);
  }
  CFWJobsHelper Jobs() { return {m_documents.get(), m_client.get()}; }

  FWJobInfo m_job;
};

TEST_F(FWJobsHelper, ReadsAndCancelsARunningJob) {
  // A named string, so the bytes handed to SetData by pointer still exist when Navigate sends
  // them.
  const std::string settings = Sim::Xml::Document("scan:ScanSettings", Sim::WriteSettings({})).body;
  RkIOStack::CHTTPNavigateParams post;
  post.SetHTTPRequestMethod(RkIOStack::HTTPRequestMethod::Post);
  post.SetURI(L"/Scan/Jobs");
  post.SetData(settings.data());
  post.SetDataLength(settings.size());
  m_client->Navigate(&post, nullptr);
  ASSERT_EQ(m_client->GetStatusCode(), 201u);

  ASSERT_EQ(Jobs().GetJob(L"/Jobs/JobList/1", m_job), S_OK);
  EXPECT_EQ(m_job.JobUrl, L"/Jobs/JobList/1");
  EXPECT_EQ(m_job.JobState, FWJobState::Processing);
  EXPECT_EQ(m_job.JobCategory, FWJobCategory::Scan);
  EXPECT_EQ(m_job.JobStateUpdate, L"1-1");

  EXPECT_EQ(Jobs().CancelJob(m_job.JobUrl), S_OK);
  const std::string command = m_channel.Requests().back().body;
  // The order of the elements counts: the URL has to precede the state.
  EXPECT_LT(command.find("<JobUrl"), command.find("<JobState"));
  ASSERT_EQ(Jobs().GetJob(m_job.JobUrl, m_job), S_OK);
  EXPECT_EQ(m_job.JobState, FWJobState::Canceled);

  // Cancelling keeps the HTTP status in its result, whereas GetJob turns a 404 into E_FAIL.
  EXPECT_EQ(Jobs().CancelJob(L"/Jobs/JobList/2"), RkIOStack::MakeHTTPStatusResult(404));
}

TEST_F(FWJobsHelper, CancelIsSentWithoutFirstDrainingTheDevice) {
  // Holds this thread's reads back until a request has arrived. Had CancelJob read before sending,
  // the wait would run out and the expectation fail.
  const auto reads = REDIRECT_ON_THIS_THREAD(ReadFile, [&](auto real, auto... arguments) {
    EXPECT_TRUE(m_channel.WaitForRequests(1, 30000));
    return real(arguments...);
  });
  Jobs().CancelJob(L"/Jobs/JobList/1");
  EXPECT_EQ(Targets().size(), 1u);
}

TEST_F(FWJobsHelper, OddAnswersLeaveAnEmptyRecord) {
  // An absent element is accepted, but an unknown word is not. The "Dozing" row has a valid
  // category, yet the category must still end as None: a failure leaves no half-filled record.
  const std::pair<Sim::Response, HRESULT> cases[] = {
      {{.status = 204}, S_OK},
      {{.status = 304}, S_OK},
      {{.body = "<Job/>"}, S_OK},
      {{.status = 404}, E_FAIL},
      {{.body = "<Job"}, E_VKS_PARSE_FAILED},
      {{.body = "<JobList><Job><JobState>Completed</JobState></Job></JobList>"}, E_ACCESSDENIED},
      {{.body = "<Job><JobCategory>Scan</JobCategory><JobState>Dozing</JobState></Job>"}, E_INVALIDARG},
      {{.body = "<Job><JobCategory>Toast</JobCategory></Job>"}, E_INVALIDARG},
  };
  for (const auto& [response, result] : cases) {
    SCOPED_TRACE(response.body);
    m_scanner.Answer("GET", "/Job", response, 1);
    // Old values in every field show that GetJob clears them itself.
    m_job = {L"/Old", FWJobState::Blocked, FWJobCategory::Copy, L"old"};
    EXPECT_EQ(Jobs().GetJob(L"/Job", m_job), result);
    EXPECT_EQ(m_job.JobUrl + m_job.JobStateUpdate, L"");
    EXPECT_EQ(m_job.JobState, FWJobState::None);
    EXPECT_EQ(m_job.JobCategory, FWJobCategory::None);
  }
}

TEST_F(FWJobsHelper, ADomErrorBecomesAResultCode) {
  EXPECT_EQ(Jobs().GetJob(BrokenDocument().get(), m_job), E_POINTER);
}

}  // namespace
}  // namespace Support
