#include "devicemodel/veskerrors.h"
#include "scanservice/documents/scandataadaptor.h"
#include "scanservice/scanservice.h"
#include "sim/scanner/xmltext.h"
#include "tests/scanservice/scanfixture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using Sim::Xml::Element;

struct ServiceWithAdaptor : CScanService {
  using CScanService::m_pDataAdaptor;
};

class ScanDataAdaptorTest : public ScanServiceTest {
protected:
  void SetUp() override {
    ASSERT_EQ(Connect(), S_OK);
    RkDeviceManager::IDevice* device = nullptr;
    m_service->GetDevice(&device);
    ASSERT_EQ(m_owner->Initialize(device, nullptr, {}), S_OK);
  }

  // The adaptor, which finds this job at kUrl when it next looks.
  CScanDataAdaptor& Reading(const Sim::Response& job) {
    m_scanner.Answer("GET", "/Jobs/7", job, 1);
    return *m_owner->m_pDataAdaptor;
  }

  static constexpr wchar_t kUrl[] = L"/Jobs/7";
  const RefPtr<ServiceWithAdaptor> m_owner = MakeRef<ServiceWithAdaptor>();
  FWJobState m_jobState{};
  PreScanPageInfo m_announced;
  PostScanPageInfo m_ended;
};

TEST_F(ScanDataAdaptorTest, ReadsEveryFieldOfBothPages) {
  const std::string buffer = Element("scan:ScanSettings", Element("scan:Format", "Jpeg")) +
                             Element("scan:ImageWidth", 10) + Element("scan:ImageHeight", 20) +
                             Element("scan:BytesPerLine", 30) + Element("scan:Cooked", "enabled");
  const auto job = JobDocument(
      "Processing", PostScanPage("UploadCompleted", Element("scan:TotalLines", 40)) +
                        PreScanPage("ReadyToUpload", Element("scan:BufferInfo", buffer) +
                                                         Element("scan:BinaryURL", "/page") +
                                                         Element("scan:ImageOrientation", "Rotated180")));

  ASSERT_EQ(Reading(job).GetPreScanInfo(kUrl, m_jobState, m_announced), S_OK);
  EXPECT_THAT(m_announced,
              testing::FieldsAre(1u, PageState::ReadyToUpload, testing::FieldsAre(10u, 20u, 30u, true),
                                 L"/page", ScanFormat::Jpeg, ImageOrientation::Rotated180));
  ASSERT_EQ(Reading(job).GetPostScanInfo(kUrl, m_jobState, m_ended), S_OK);
  EXPECT_THAT(m_ended, testing::FieldsAre(1u, PageState::UploadCompleted, 40u));
}

TEST_F(ScanDataAdaptorTest, TheJobStateDecidesWhichPageIsRead) {
  using enum PageState;
  const struct {
    const char* text;
    FWJobState state;
    PageState current, announced, ended;
    HRESULT endedResult;
  } rows[] = {
      {"Processing", FWJobState::Processing, PreparingScan, PreparingScan, UploadCompleted, S_OK},
      {"ProcessingError", FWJobState::ProcessingError, UploadCompleted, None, None, E_FAIL},
      {"Blocked", FWJobState::Blocked, None, None, None, E_FAIL},
      {"Canceled", FWJobState::Canceled, UploadCompleted, None, None, S_OK},
      {"Completed", FWJobState::Completed, UploadCompleted, None, UploadCompleted, S_OK},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto job = JobDocument(row.text, PostScanPage("UploadCompleted") + PreScanPage("PreparingScan"));
    PageState current;
    EXPECT_EQ(Reading(job).GetJobAndPageState(kUrl, m_jobState, current), S_OK);
    EXPECT_EQ(current, row.current);
    EXPECT_EQ(Reading(job).GetPreScanInfo(kUrl, m_jobState, m_announced), S_OK);
    EXPECT_EQ(m_announced.PageState, row.announced);
    EXPECT_EQ(Reading(job).GetPostScanInfo(kUrl, m_jobState, m_ended), row.endedResult);
    EXPECT_EQ(m_ended.PageState, row.ended);
    EXPECT_EQ(m_jobState, row.state);
  }
}

TEST_F(ScanDataAdaptorTest, LooksForTheScanJobFromTheFifthElementOn) {
  const std::string three = Element("jobs:JobUrl", "/Jobs/7") + Element("jobs:JobCategory", "Scan") +
                            Element("jobs:JobState", "Processing");
  const std::string fourth = Element("jobs:JobStateUpdate", "1");
  const std::string page = PreScanPage("ReadyToUpload");
  const std::pair<std::string, HRESULT> rows[] = {
      {three + fourth + Element("jobs:JobSource", "PC") + Element("scan:ScanJob", page), S_OK},
      {three + fourth + Element("ScanJob", page), S_OK},
      {three + Element("scan:ScanJob", page) + fourth, E_SM_INFORMATIONNOTSUPPLIED},
      {three + "<!-- remark -->" + Element("scan:ScanJob", page), E_SM_INFORMATIONNOTSUPPLIED},
      {three + fourth + Element("scan:ScanJob", ""), E_SM_INFORMATIONNOTSUPPLIED},
  };
  for (const auto& [children, result] : rows) {
    EXPECT_EQ(Reading(Sim::Xml::Document("jobs:Job", children)).GetPreScanInfo(kUrl, m_jobState, m_announced),
              result)
        << children;
    EXPECT_EQ(m_jobState, FWJobState::Processing);
  }
}

TEST_F(ScanDataAdaptorTest, AnUnknownTextFailsOnlyWhenItIsTheLast) {
  const auto read = [&](std::string_view more) {
    return Reading(JobDocument("Processing", PreScanPage("Dozing", more)))
        .GetPreScanInfo(kUrl, m_jobState, m_announced);
  };
  EXPECT_EQ(read(""), E_INVALIDARG);
  EXPECT_EQ(read(Element("scan:BufferInfo", Element("scan:Cooked", "disabled"))), S_OK);
  EXPECT_EQ(m_announced.PageState, PageState::None);
  EXPECT_FALSE(m_announced.BufferInfo.Cooked);
}

TEST_F(ScanDataAdaptorTest, AMalformedNumberIsAFailureAndIsNotCut) {
  for (const char* number : {"3x", "-1", "4294967296"}) {
    SCOPED_TRACE(number);
    const auto job = JobDocument(
        "Processing",
        PostScanPage("UploadCompleted", Element("scan:TotalLines", number)) +
            PreScanPage("ReadyToUpload", Element("scan:BufferInfo", Element("scan:BytesPerLine", number))));
    EXPECT_EQ(Reading(job).GetPreScanInfo(kUrl, m_jobState, m_announced), E_VKS_JOB_DATA_INVALID);
    EXPECT_EQ(Reading(job).GetPostScanInfo(kUrl, m_jobState, m_ended), E_VKS_JOB_DATA_INVALID);
  }
}

}  // namespace
}  // namespace Support
