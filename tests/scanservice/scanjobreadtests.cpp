#include "iostack/httperrors.h"
#include "tests/scanservice/scanfixture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using Sim::Mishap;
using Sim::Trouble;

using ScanJobReadTest = ScanJobTest;

TEST_F(ScanJobReadTest, EveryPlatenPageIsAJobOfItsOwnAndArrivesUnchanged) {
  Sim::Settings jpeg = kSmallPage;
  jpeg.jpeg = true;
  uint32_t side = 0;
  for (const Sim::Settings& settings : {kSmallPage, jpeg, kLargePage}) {
    Use(settings);
    m_scanner.PlaceOnPlaten({++side});
    EXPECT_TRUE(ScanPage() == Expected(side)) << side;
    EXPECT_EQ(m_job->GetPageNumber(), 0u);
  }
  EXPECT_EQ(Count("POST"), 3u);
  EXPECT_EQ(Count("PUT"), 0u);
  EXPECT_EQ(Connection().GetReadTimeout(), 60000u);
}

TEST_F(ScanJobReadTest, TheFeedersPagesShareOneJob) {
  Use(kSmallPage, Sim::Source::Feeder);
  m_scanner.LoadFeeder(Sim::Stack(3));
  bool ready = false;
  for (const uint32_t side : {1, 3, 5}) {
    EXPECT_EQ(m_job->IsAdfReady(&ready), S_OK);
    EXPECT_TRUE(ready);
    EXPECT_EQ(ScanPage(), Expected(side));
    EXPECT_EQ(m_job->IsADFScanJobInProgress(), side != 5);
  }
  EXPECT_EQ(m_job->IsAdfReady(&ready), E_SCAN_ADF_EMPTY);
  EXPECT_EQ(m_job->StartScan(), E_SCAN_ADF_EMPTY);
  EXPECT_EQ(Count("POST"), 1u);
  EXPECT_EQ(Count("PUT"), 0u);
}

TEST_F(ScanJobReadTest, ABackSideIsTheEvenPageOfItsSheet) {
  Sim::Settings wholeSheet = kSmallPage;
  wholeSheet.width = Sim::kLetterWidth;
  wholeSheet.height = Sim::kLetterLength;
  Use(wholeSheet, Sim::Source::Duplex);
  m_scanner.LoadFeeder(Sim::Stack(1));
  EXPECT_EQ(ScanPage(), Expected(1));

  ASSERT_EQ(m_job->StartScan(), S_OK);
  EXPECT_EQ(m_job->GetPageNumber(), 2u);
  const Sim::Bytes back = Read().bytes;
  EXPECT_EQ(Sim::Bytes(back.rbegin(), back.rend()), Expected(2));
}

TEST_F(ScanJobReadTest, OnlyTheFirstReadAndThoseAtTheEndAskTheDevice) {
  const size_t size = Expected(1).size();
  ASSERT_EQ(m_job->StartScan(), S_OK);
  EXPECT_EQ(Read(1).result, S_OK);
  const size_t requests = Count("GET");
  EXPECT_EQ(Read(size - 1).result, S_OK);
  EXPECT_EQ(Count("GET"), requests);

  for (int again = 0; again < 2; ++again) {
    EXPECT_THAT(Read(), testing::FieldsAre(S_FALSE, testing::IsEmpty()));
  }
}

TEST_F(ScanJobReadTest, APageThatWasNeverStoppedDoesNotReplaceTheNext) {
  ASSERT_EQ(m_job->StartScan(), S_OK);
  ASSERT_EQ(Read().result, S_FALSE);
  Use(kLargePage);
  ASSERT_EQ(m_job->StartScan(), S_OK);
  ASSERT_EQ(Read(100).result, S_OK);

  Use(kSmallPage);
  m_scanner.PlaceOnPlaten({2});
  EXPECT_EQ(ScanPage(), Expected(2));
}

TEST_F(ScanJobReadTest, APageThatNeverBecomesReadyEndsTheJob) {
  const struct {
    Sim::Response job;
    const char* feeder;
    HRESULT result;
  } rows[] = {
      {JobDocument("Processing", PreScanPage("CanceledByClient")), "Loaded", E_SCAN_CANCELLED_HOST},
      {JobDocument("Processing", PreScanPage("CanceledByDevice")), "PickFailure", E_SCAN_ADF_PICK_FAILURE},
      {JobDocument("Processing", PreScanPage("UploadCompleted")), "Loaded", E_SCAN_INVALID_STATE},
      {JobDocument("Processing", PreScanPage("Uploading")), "Loaded", E_SCAN_BUSY},
      {JobDocument("Blocked"), "Loaded", E_SCAN_INVALID_STATE},
      {JobDocument("Completed", PostScanPage("CanceledByDevice")), "Empty", E_SCAN_ADF_EMPTY},
      {JobDocument("Canceled", PostScanPage("CanceledByDevice")), "Jammed", E_SCAN_ADF_JAM},
      {{404}, "CoverOpen", E_SCAN_ADF_COVER_OPEN},
      {JobDocument("Canceled", PostScanPage("CanceledByDevice")), "Empty", E_SCAN_CANCELLED},
  };
  Use(kSmallPage, Sim::Source::Feeder);
  m_scanner.LoadFeeder(Sim::Stack(1));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.job.body + row.feeder);
    StartOver();
    ASSERT_EQ(m_job->StartScan(), S_OK);
    AnswerJob(row.job);
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument("Idle", row.feeder));
    EXPECT_EQ(Read().result, row.result);

    // A job that the device has cancelled is left for StopScan.
    const bool kept = row.result == E_SCAN_CANCELLED;
    EXPECT_EQ(m_job->IsADFScanJobInProgress(), kept);
    EXPECT_EQ(m_scanner.LastJobState(), kept ? Sim::JobState::Processing : Sim::JobState::Canceled);
  }
}

TEST_F(ScanJobReadTest, ACancelEndsTheWaitForAPageInPreparation) {
  ASSERT_EQ(m_job->StartScan(), S_OK);
  AnswerJob(JobDocument("Processing", PreScanPage("PreparingScan")));
  m_device.channel.Strike({"GET", Sim::kJobListPath, 3}, Trouble::Call([this] { m_job->SetCancel(true); }));
  EXPECT_EQ(Read().result, E_SCAN_CANCELLED_HOST);
  EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
  EXPECT_EQ(Read().result, E_SCAN_INVALID_STATE);
}

TEST_F(ScanJobReadTest, APageThatTheDeviceCutsOffFailsWithTheReason) {
  const struct {
    Mishap mishap;
    HRESULT result;
    bool cancelled;
  } rows[] = {
      {Mishap::CancelAtPanel, E_SCAN_CANCELLED, true},
      {Mishap::Jam, E_SCAN_ADF_JAM, true},
      {Mishap::MissedPick, E_SCAN_ADF_PICK_FAILURE, true},
      {Mishap::CoverOpened, E_SCAN_ADF_COVER_OPEN, true},
      {Mishap::MotorFailure, E_SCAN_MOTOR_FAILURE, false},
      {Mishap::CalibrationFailure, E_SCAN_CALIBRATION_FAILURE, false},
  };
  Use(kSmallPage, Sim::Source::Feeder);
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.mishap));
    StartOver();
    m_scanner.LoadFeeder(Sim::Stack(2));
    m_scanner.SufferAtLine(1, 64, row.mishap);
    ASSERT_EQ(m_job->StartScan(), S_OK);
    EXPECT_EQ(Read().result, row.result);
    EXPECT_EQ(Stop(), (Stopped{row.result, row.cancelled}));
    EXPECT_FALSE(m_job->IsADFScanJobInProgress());
  }
}

TEST_F(ScanJobReadTest, ALastSheetThatIsCutOffIsNotTakenForAnEmptyFeeder) {
  Use(kSmallPage, Sim::Source::Feeder);
  for (const auto& [mishap, result] : {std::pair(Mishap::CancelAtPanel, E_SCAN_CANCELLED),
                                       std::pair(Mishap::MotorFailure, E_SCAN_MOTOR_FAILURE)}) {
    m_scanner.LoadFeeder(Sim::Stack(1));
    m_scanner.SufferAtLine(1, 64, mishap);
    ASSERT_EQ(m_job->StartScan(), S_OK);
    EXPECT_EQ(Read().result, result);
    EXPECT_EQ(Stop().result, result);
  }
}

TEST_F(ScanJobReadTest, APageThatIsKnownToBeCancelledNeverEndsLikeAWholeOne) {
  const std::string next = PreScanPage("PreparingScan", {}, 2);
  const std::pair<Sim::Response, HRESULT> rows[] = {
      {JobDocument("Processing", PostScanPage("CanceledByDevice") + next), E_SCAN_CANCELLED},
      {JobDocument("Processing", PostScanPage("CanceledByClient") + next), E_SCAN_CANCELLED_HOST},
      {JobDocument("Canceled"), E_SCAN_CANCELLED},
  };
  for (const auto& [job, result] : rows) {
    SCOPED_TRACE(job.body);
    StartOver();
    ASSERT_EQ(m_job->StartScan(), S_OK);
    ASSERT_EQ(Read(1).result, S_OK);
    AnswerJob(job);
    EXPECT_EQ(Read().result, result);
    EXPECT_EQ(Stop(), (Stopped{result, true}));
  }
}

TEST_F(ScanJobReadTest, TheWordOnAnEarlierPageDoesNotVouchForThisOne) {
  Use(kSmallPage, Sim::Source::Feeder);
  m_scanner.LoadFeeder(Sim::Stack(3));
  ScanPage();
  m_scanner.SufferAtLine(2, 64, Mishap::Jam);
  ASSERT_EQ(m_job->StartScan(), S_OK);
  ASSERT_EQ(Read(1).result, S_OK);

  // The job document lags behind the jam.
  AnswerJob(JobDocument("Processing", PostScanPage("UploadCompleted") + PreScanPage("Uploading", {}, 2)), 5);
  Read();
  EXPECT_EQ(Stop(), (Stopped{E_SCAN_ADF_JAM, true}));
}

TEST_F(ScanJobReadTest, RawDataMustHoldAllTheLinesThatTheDeviceHasSent) {
  Sim::Bytes page = Expected(1);
  page.pop_back();
  m_scanner.SendFromMemory(page);
  ASSERT_EQ(m_job->StartScan(), S_OK);
  EXPECT_EQ(Read().result, Error_IO_Read_Fail);
  EXPECT_EQ(Stop(), (Stopped{Error_IO_Read_Fail, false}));

  // A sheet that is shorter than the area has lost nothing.
  Use(kSmallPage, Sim::Source::Feeder);
  m_scanner.LoadFeeder(Sim::Stack(1, kSmallPage.height / 2));
  m_scanner.SendFromMemory(Sim::Bytes(Expected(1).size() / 2));
  ScanPage();
}

TEST_F(ScanJobReadTest, ARefusedTransferFailsAndItsStopFreesTheDevice) {
  ASSERT_EQ(m_job->StartScan(), S_OK);
  m_device.channel.Strike({"GET", Sim::kScanJobsPath}, Trouble::Status(500));
  EXPECT_THAT(Read(), testing::FieldsAre(RkIOStack::MakeHTTPStatusResult(500), testing::IsEmpty()));
  EXPECT_EQ(Stop(), (Stopped{E_SCAN_CANCELLED, true}));
  EXPECT_EQ(ScanPage(), Expected(1));
}

TEST_F(ScanJobReadTest, ABrokenTransferIsNeverTheEndOfAPage) {
  for (const Trouble& trouble : {Trouble::CutShort(5000), Trouble::Unplugged(5000)}) {
    StartOver();
    ASSERT_EQ(m_job->StartScan(), S_OK);
    m_device.channel.Strike({"GET", Sim::kScanJobsPath}, trouble);
    EXPECT_HRESULT_FAILED(Read().result);
    AnswerJob(JobDocument("Completed", PostScanPage("UploadCompleted")));
    EXPECT_HRESULT_FAILED(Stop().result);
  }
}

}  // namespace
}  // namespace Support
