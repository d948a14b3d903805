#include "sim/scanner/xmltext.h"
#include "tests/scanservice/scanfixture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using Sim::Xml::Element;

class ScanJobStopTest : public ScanJobTest {
protected:
  void ReadFromFirstOfTwoSheets(const Sim::Settings& settings, size_t bytes = SIZE_MAX) {
    Use(settings, Sim::Source::Feeder);
    m_scanner.LoadFeeder(Sim::Stack(2));
    ASSERT_EQ(m_job->StartScan(), S_OK);
    ASSERT_HRESULT_SUCCEEDED(Read(bytes).result);
  }
};

TEST_F(ScanJobStopTest, WithoutAJobNothingIsSent) {
  m_device.channel.ClearRequests();
  EXPECT_EQ(Stop(), (Stopped{S_OK, false}));
  m_job->AbortScan();
  EXPECT_THAT(m_device.channel.Requests(), testing::IsEmpty());
}

TEST_F(ScanJobStopTest, APageReadToItsLastByteIsNotCancelled) {
  Use(kSmallPage, Sim::Source::Feeder);
  ReadFromFirstOfTwoSheets(kSmallPage, Expected(1).size());
  EXPECT_EQ(Stop(), (Stopped{S_OK, false}));
  EXPECT_EQ(ScanPage(), Expected(3));
  EXPECT_EQ(Count("PUT"), 0u);
}

TEST_F(ScanJobStopTest, StoppingInMidPageCancelsTheDevicesJob) {
  Sim::Settings endless = kLargePage;
  endless.xResolution = endless.yResolution = 1200;
  endless.height = Sim::kLetterLength;
  ReadFromFirstOfTwoSheets(endless, 1000);
  EXPECT_EQ(Stop(), (Stopped{E_SCAN_CANCELLED, true}));
  EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);

  Use(kSmallPage, Sim::Source::Feeder);
  EXPECT_EQ(ScanPage(), Expected(3));
}

TEST_F(ScanJobStopTest, FlushingInMidPageKeepsTheJobForTheNextSheet) {
  ReadFromFirstOfTwoSheets(kLargePage, 1000);
  EXPECT_EQ(Stop(true), (Stopped{S_OK, false}));
  EXPECT_TRUE(ScanPage() == Expected(3));
  EXPECT_EQ(Count("POST"), 1u);
  EXPECT_EQ(Count("PUT"), 0u);
}

TEST_F(ScanJobStopTest, AbortEndsAFeederJobBetweenItsPages) {
  ReadFromFirstOfTwoSheets(kSmallPage);
  m_job->AbortScan();
  EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
  EXPECT_FALSE(m_job->IsADFScanJobInProgress());
  EXPECT_EQ(m_scanner.SheetsInFeeder(), 1u);
}

TEST_F(ScanJobStopTest, ReleasingAJobInMidPageClosesTheDevice) {
  ReadFromFirstOfTwoSheets(kLargePage, 1000);
  m_job.reset();
  EXPECT_FALSE(Connection().IsOpen());
  EXPECT_EQ(Count("PUT"), 0u);
}

TEST_F(ScanJobStopTest, TheJobDocumentDecidesTheOutcomeAndWhetherTheJobGoesOn) {
  const std::string next = PreScanPage("PreparingScan");
  const struct {
    Sim::Response job;
    Stopped outcome;
    bool goesOn;
  } rows[] = {
      {JobDocument("Processing", PostScanPage("UploadCompleted") + next), {S_OK, false}, true},
      {JobDocument("Processing", PostScanPage("UploadCompleted")), {S_OK, false}, false},
      {JobDocument("Completed", PostScanPage("UploadCompleted")), {S_OK, false}, false},
      {JobDocument("Processing", PostScanPage("CanceledByClient")), {E_SCAN_CANCELLED_HOST, true}, true},
      {JobDocument("Completed", PostScanPage("CanceledByDevice")), {E_SCAN_CANCELLED, true}, false},
      {JobDocument("Completed", PostScanPage("Uploading")), {E_SCAN_INVALID_STATE, false}, false},
      {JobDocument("Completed", PostScanPage("UploadCompleted", Element("scan:TotalLines", "3x"))),
       {E_FAIL, false},
       false},
      {JobDocument("Canceled"), {E_SCAN_CANCELLED, true}, false},
      {JobDocument("Processing", next), {E_FAIL, false}, true},
      {JobDocument("Blocked"), {E_FAIL, false}, false},
      // The scanner calls itself idle, which does not make the page a good one.
      {JobDocument("ProcessingError"), {E_SCAN_UNSPECIFIED_ERROR, false}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.job.body);
    StartOver();
    ReadFromFirstOfTwoSheets(kSmallPage);
    AnswerJob(row.job);
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument("Idle", "Loaded"));
    EXPECT_EQ(Stop(), row.outcome);
    EXPECT_EQ(m_job->IsADFScanJobInProgress(), row.goesOn);
  }
  EXPECT_EQ(Count("PUT"), 0u);
}

TEST_F(ScanJobStopTest, WaitsForTheDevicesWordOnThePage) {
  ReadFromFirstOfTwoSheets(kSmallPage);
  AnswerJob(JobDocument("Processing"), 2);
  EXPECT_EQ(Stop(), (Stopped{S_OK, false}));
  EXPECT_TRUE(m_job->IsADFScanJobInProgress());
}

TEST_F(ScanJobStopTest, AnEmptyFeederExplainsOnlyAPageThatHadNoPaper) {
  for (const auto& [page, result] : {std::pair(1u, E_SCAN_CANCELLED), std::pair(2u, E_SCAN_ADF_EMPTY)}) {
    StartOver();
    ReadFromFirstOfTwoSheets(kSmallPage);
    AnswerJob(JobDocument("Completed", PostScanPage("CanceledByDevice", {}, page)));
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument("Idle", "Empty"));
    EXPECT_EQ(Stop(), (Stopped{result, true}));
  }
}

TEST_F(ScanJobStopTest, ABackSideThatIsAnnouncedLateIsStillScanned) {
  Use(kSmallPage, Sim::Source::Duplex);
  m_scanner.LoadFeeder(Sim::Stack(1));
  ASSERT_EQ(m_job->StartScan(), S_OK);
  ASSERT_EQ(Read().result, S_FALSE);
  AnswerJob(JobDocument("Processing", PostScanPage("UploadCompleted")), 3);
  EXPECT_EQ(Stop(), (Stopped{S_OK, false}));
  EXPECT_EQ(m_job->StartScan(), S_OK);
  EXPECT_EQ(m_job->GetPageNumber(), 2u);
}

TEST_F(ScanJobStopTest, SurvivesALineLengthOfZero) {
  const std::string page = Element("scan:BufferInfo", Element("scan:BytesPerLine", 0u)) +
                           Element("scan:BinaryURL", "/Scan/Jobs/1/Pages/1");
  AnswerJob(JobDocument("Processing", PreScanPage("ReadyToUpload", page)), 1, 1);
  EXPECT_EQ(ScanPage(), Expected(1));
}

}  // namespace
}  // namespace Support
