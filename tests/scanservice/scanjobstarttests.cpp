#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "sim/scanner/xmltext.h"
#include "tests/scanservice/scanfixture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using Sim::Trouble;
using Sim::Xml::Element;

constexpr size_t kAlways = Sim::RequestFilter::kAlways;

class ScanJobStartTest : public ScanJobTest {
protected:
  // A job that stays in this state while each reading of it takes a second.
  void StallJob(const char* state, size_t ahead) {
    AnswerJob(JobDocument(state), kAlways, ahead);
    m_device.channel.Strike({"GET", Sim::kJobListPath, 0, kAlways},
                            Trouble::Call([this] { m_clock.Advance(1000); }));
  }

  void CancelAt(const char* method, const char* path, size_t skip = 0) {
    m_device.channel.Strike({method, path, skip}, Trouble::Call([this] { m_job->SetCancel(true); }));
  }

  // Leaves a feeder job between its first page and its second.
  void ScanFirstOfTwoSheets() {
    Use(kSmallPage, Sim::Source::Feeder);
    m_scanner.LoadFeeder(Sim::Stack(2));
    ScanPage();
  }

  // The same with an empty tray: the second page is the back of the only sheet.
  void ScanFrontOfOnlySheet() {
    Use(kSmallPage, Sim::Source::Duplex);
    m_scanner.LoadFeeder(Sim::Stack(1));
    ScanPage();
  }
};

TEST_F(ScanJobStartTest, PostsTheSettingsAndLearnsThePagesGeometry) {
  Use({.xResolution = 150, .yResolution = 75, .left = 40, .top = 80, .width = 600, .height = 400});
  ASSERT_EQ(m_job->StartScan(), S_OK);
  EXPECT_EQ(m_scanner.LastSettings(), m_settings);
  EXPECT_EQ(Connection().GetReadTimeout(), 30000u);

  uint32_t width = 0, height = 0, bytesPerLine = 0;
  bool cooked = false;
  m_job->get_ImageWidth(&width);
  m_job->get_ImageHeight(&height);
  m_job->get_BytesPerLine(&bytesPerLine);
  m_job->get_CanCookData(&cooked);
  EXPECT_EQ(std::tuple(width, height, bytesPerLine, cooked), std::tuple(300u, 100u, 900u, true));
  EXPECT_EQ(m_job->GetPageNumber(), 1u);
  EXPECT_FALSE(m_job->IsADFScanJobInProgress());
}

TEST_F(ScanJobStartTest, AScannerThatIsNotIdleGetsNoJob) {
  const struct {
    const char *scanner, *feeder;
    HRESULT result;
  } rows[] = {
      {"CalibrationFailure", "Empty", E_SCAN_CALIBRATION_FAILURE},
      {"MotorFailure", "Empty", E_SCAN_MOTOR_FAILURE},
      {"BusyWithPrintJob", "Empty", E_SCAN_BUSY},
      {"BusyWithCopyJob", "Empty", E_SCAN_BUSY},
      {"BusyWithFaxJob", "Empty", E_SCAN_BUSY},
      {"BusyWithNonScanJob", "Empty", E_SCAN_BUSY},
      {"AdfError", "PickFailure", E_SCAN_ADF_PICK_FAILURE},
      {"AdfError", "Loaded", E_SCAN_ADF_JAM},
      {"Dozing", "Empty", E_SCAN_UNSPECIFIED_ERROR},
      {"Idle", "Dozing", E_SCAN_UNSPECIFIED_ERROR},
  };
  for (const auto& row : rows) {
    m_scanner.Recover();
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument(row.scanner, row.feeder));
    EXPECT_EQ(m_job->StartScan(), row.result) << row.scanner << ", " << row.feeder;
  }
  EXPECT_EQ(Count("POST"), 0u);
}

TEST_F(ScanJobStartTest, AFeederThatIsNotLoadedGetsNoJob) {
  Use(kSmallPage, Sim::Source::Feeder);
  const std::pair<const char*, HRESULT> rows[] = {
      {"CoverOpen", E_SCAN_ADF_COVER_OPEN},
      {"Empty", E_SCAN_ADF_EMPTY},
      {"Jammed", E_SCAN_ADF_JAM},
      {"FeedingPaper", E_SCAN_BUSY},
      {"PickFailure", E_SCAN_ADF_PICK_FAILURE},
      {"Scanning", E_SCAN_BUSY},
      {"Dozing", E_SCAN_UNSPECIFIED_ERROR},
      {"", E_SCAN_ADF_COVER_OPEN},
  };
  for (const auto& [state, result] : rows) {
    SCOPED_TRACE(state);
    m_scanner.Recover();
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument("Idle", state));
    bool ready = true;
    EXPECT_EQ(m_job->IsAdfReady(&ready), result);
    EXPECT_FALSE(ready);
    EXPECT_EQ(m_job->StartScan(), result);
  }
  EXPECT_EQ(Count("POST"), 0u);
}

TEST_F(ScanJobStartTest, WaitsThirtySecondsForAScannerThatWillBeFree) {
  for (const auto& [activity, result] : {std::pair(Sim::Activity::ScanningForAnother, E_SCAN_BUSY),
                                         std::pair(Sim::Activity::Calibrating, E_SCAN_CALIBRATING)}) {
    m_scanner.KeepBusy(activity);
    const DWORD start = m_clock.Now();
    EXPECT_EQ(m_job->StartScan(), result);
    EXPECT_GE(m_clock.Now() - start, 30000u);
  }
  EXPECT_LE(Count("GET", Sim::kStatusPath), 2 * 62u);
  EXPECT_EQ(Count("POST"), 0u);

  m_scanner.KeepBusy(Sim::Activity::Calibrating, 3);
  EXPECT_EQ(m_job->StartScan(), S_OK);
}

TEST_F(ScanJobStartTest, RepeatsOnlyThePostsThatMayYetBeAccepted) {
  const struct {
    Sim::Response answer;
    HRESULT result;
    bool repeated;
    ULONG readTimeout;
  } rows[] = {
      {{409}, E_SCAN_CONFLICT, false, 30000}, {{400}, E_SCAN_UNSPECIFIED_ERROR, false, 30000},
      {{201}, E_FAIL, false, 30000},          {{500}, E_SCAN_UNSPECIFIED_ERROR, true, 30000},
      {{503}, E_SCAN_BUSY, true, 60000},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer.status);
    m_scanner.Recover();
    m_device.channel.ClearRequests();
    m_scanner.Answer("POST", Sim::kScanJobsPath, row.answer);
    EXPECT_EQ(m_job->StartScan(), row.result);
    EXPECT_EQ(Count("POST") > 1, row.repeated);
    EXPECT_EQ(Connection().GetReadTimeout(), row.readTimeout);
  }

  m_scanner.Recover();
  m_scanner.Answer("POST", Sim::kScanJobsPath, {500}, 1);
  EXPECT_EQ(ScanPage(), Expected(1));
}

TEST_F(ScanJobStartTest, ACancelEndsEveryWaitBeforeAJobExists) {
  m_scanner.KeepBusy(Sim::Activity::Calibrating);
  CancelAt("GET", Sim::kStatusPath, 1);
  EXPECT_EQ(m_job->StartScan(), E_SCAN_CANCELLED_HOST);
  EXPECT_EQ(Count("GET", Sim::kStatusPath), 2u);

  // It arrives with the feeder's state, after the scanner has been found idle.
  StartOver();
  Use(kSmallPage, Sim::Source::Feeder);
  m_scanner.LoadFeeder(Sim::Stack(1));
  CancelAt("GET", Sim::kStatusPath, 1);
  EXPECT_EQ(m_job->StartScan(), E_SCAN_CANCELLED_HOST);
  EXPECT_EQ(Count("POST"), 0u);

  StartOver();
  m_scanner.Answer("POST", Sim::kScanJobsPath, {500});
  CancelAt("POST", Sim::kScanJobsPath);
  EXPECT_EQ(m_job->StartScan(), E_SCAN_CANCELLED_HOST);
  EXPECT_EQ(Count("POST"), 1u);
}

TEST_F(ScanJobStartTest, ACancelThatCrossesThePostCancelsTheNewJob) {
  CancelAt("POST", Sim::kScanJobsPath);
  EXPECT_EQ(m_job->StartScan(), E_SCAN_CANCELLED_HOST);
  EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);

  m_job->SetCancel(false);
  EXPECT_EQ(ScanPage(), Expected(1));
}

TEST_F(ScanJobStartTest, WaitsForAPageThatIsAnnouncedLate) {
  for (const char* state : {"Processing", "Blocked"}) {
    AnswerJob(JobDocument(state), 1, 1);
    EXPECT_EQ(ScanPage(), Expected(1)) << state;
  }
}

TEST_F(ScanJobStartTest, AJobWithoutAPageIsCancelledAndForgotten) {
  const std::string malformed =
      PreScanPage("ReadyToUpload", Element("scan:BufferInfo", Element("scan:ImageWidth", "3x")));
  const struct {
    Sim::Response job;
    HRESULT first, next;
  } rows[] = {
      {JobDocument("Processing"), E_FAIL, E_SCAN_ADF_EMPTY},
      {{404}, E_FAIL, E_FAIL},
      {{.status = 200, .body = "<Job"}, E_FAIL, E_VKS_PARSE_FAILED},
      {JobDocument("Completed"), E_SCAN_INVALID_STATE, E_SCAN_ADF_EMPTY},
      {JobDocument("Canceled"), E_SCAN_CANCELLED, E_SCAN_CANCELLED},
      {JobDocument("Processing", malformed), E_FAIL, E_VKS_JOB_DATA_INVALID},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.job.body);
    ScanFirstOfTwoSheets();
    AnswerJob(row.job);
    EXPECT_EQ(m_job->StartScan(), row.next);
    EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
    EXPECT_FALSE(m_job->IsADFScanJobInProgress());

    AnswerJob(row.job, kAlways, 1);
    EXPECT_EQ(m_job->StartScan(), row.first);
    EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
  }
}

TEST_F(ScanJobStartTest, AStalledFeederJobIsNotTakenForAnEmptyFeeder) {
  const struct {
    const char *job, *scanner, *feeder;
    HRESULT result;
  } rows[] = {
      {"ProcessingError", "AdfError", "Jammed", E_SCAN_ADF_JAM},
      {"Suspended", "Idle", "Loaded", E_SCAN_UNSPECIFIED_ERROR},
  };
  for (const auto& row : rows) {
    StartOver();
    ScanFirstOfTwoSheets();
    StallJob(row.job, 0);
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument(row.scanner, row.feeder));
    EXPECT_EQ(m_job->StartScan(), row.result) << row.job;
    EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
  }
}

TEST_F(ScanJobStartTest, AMishapBetweenTwoPagesIsNotTakenForAnEmptyFeeder) {
  const std::pair<Sim::Mishap, HRESULT> rows[] = {
      {Sim::Mishap::Jam, E_SCAN_ADF_JAM},
      {Sim::Mishap::MissedPick, E_SCAN_ADF_PICK_FAILURE},
      {Sim::Mishap::CoverOpened, E_SCAN_ADF_COVER_OPEN},
  };
  for (const auto& [mishap, result] : rows) {
    for (const bool beforeBackSide : {false, true}) {
      StartOver();
      beforeBackSide ? ScanFrontOfOnlySheet() : ScanFirstOfTwoSheets();
      m_scanner.Suffer(mishap);
      EXPECT_EQ(m_job->StartScan(), result) << beforeBackSide;
    }
  }
}

TEST_F(ScanJobStartTest, OnlyAScannerThatShowsNoFaultHasRunOutOfPaper) {
  const std::pair<Sim::Response, HRESULT> rows[] = {
      {StatusDocument("Idle", "Empty"), E_SCAN_ADF_EMPTY},
      {StatusDocument("AdfError", "Empty"), E_SCAN_ADF_EMPTY},
      {StatusDocument("AdfError", "Loaded"), E_SCAN_ADF_JAM},
      {StatusDocument("BusyWithScanJob", "Jammed"), E_SCAN_ADF_JAM},
      {StatusDocument("MotorFailure", "Empty"), E_SCAN_MOTOR_FAILURE},
      {StatusDocument("Dozing", "Empty"), E_SCAN_UNSPECIFIED_ERROR},
      {{500}, E_SCAN_UNSPECIFIED_ERROR},
  };
  for (const auto& [status, result] : rows) {
    StartOver();
    ScanFirstOfTwoSheets();
    AnswerJob(JobDocument("Processing"));
    m_scanner.Answer("GET", Sim::kStatusPath, status);
    EXPECT_EQ(m_job->StartScan(), result) << status.body;
  }
}

TEST_F(ScanJobStartTest, AScannerUnpluggedBetweenTwoPagesIsNotTakenForAnEmptyFeeder) {
  ScanFrontOfOnlySheet();
  m_device.channel.Unplug();
  EXPECT_THAT(m_job->StartScan(), testing::AnyOf(E_FAIL, E_SM_DEVICENOTFOUND));
}

TEST_F(ScanJobStartTest, ABackSideThatFailsInPreparationIsNotTakenForAnEmptyFeeder) {
  const std::pair<Sim::Response, HRESULT> rows[] = {
      {{.status = 200, .body = "<Job"}, E_VKS_PARSE_FAILED},
      {JobDocument("Processing", PreScanPage("CanceledByDevice")), E_SCAN_CANCELLED},
  };
  for (const auto& [job, result] : rows) {
    StartOver();
    ScanFrontOfOnlySheet();
    AnswerJob(JobDocument("Processing", PreScanPage("PreparingScan", {}, 2)), 1);
    ASSERT_EQ(m_job->StartScan(), S_OK);
    AnswerJob(job);
    m_scanner.Answer("GET", Sim::kStatusPath, StatusDocument("Idle", "Empty"));
    EXPECT_EQ(Read().result, result);
    EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
  }
}

TEST_F(ScanJobStartTest, ACancelWhileTheNextPageIsAwaitedIsReportedAsOne) {
  for (const std::string& pages : {PreScanPage("ReadyToUpload"), std::string()}) {
    for (const char* state : {"Processing", "Blocked"}) {
      StartOver();
      ScanFirstOfTwoSheets();
      AnswerJob(JobDocument(state, pages));
      CancelAt("GET", Sim::kJobListPath);
      const size_t reads = Count("GET", Sim::kJobListPath);
      EXPECT_EQ(m_job->StartScan(), E_SCAN_CANCELLED_HOST) << state << pages;
      EXPECT_EQ(Count("GET", Sim::kJobListPath), reads + 1);
      EXPECT_EQ(m_scanner.LastJobState(), Sim::JobState::Canceled);
    }
  }
}

}  // namespace
}  // namespace Support
