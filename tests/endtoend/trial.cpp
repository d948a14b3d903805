/*
 * Runs a scan while trouble strikes it, then checks what was delivered and that the scanner and
 * driver can still do a clean scan. StrikeAnswer and StrikePage arm the blow and hand over to
 * Conclude, which calls Run; Land is called back in the middle of that job and sets flags that
 * Conclude reads afterwards. Run also leaves the expected sides and the state of the session in
 * members, on which the later checks depend.
 */
#include "tests/endtoend/trial.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace Support {
namespace {

// No call sits out more than five reads that time out, and the half minute that a busy scanner is given.
constexpr DWORD kLongestCallMs = 5 * 60000 + 30000;

// The first sheet goes on below the strip, and the second ends inside it.
const std::vector<Sim::Sheet> kSheets = {{1, 750}, {3, 450}};

// An emptied feeder counts as a normal end, so such a job must still have delivered all its pages.
bool EndsNormally(const Outcome& outcome) {
  return !outcome.Failed() || outcome.error == CERR_ADF_EMPTY;
}

}  // namespace

// The last opening bracket becomes a byte that never occurs in UTF-8. The search for the
// declaration also ensures that rfind has a bracket to find.
void GarbleDocument(std::string& answer) {
  if (answer.find("<?xml") != answer.npos) answer[answer.rfind('<')] = '\xFF';
}

Trial::Trial() {
  host.onReturn = [this](const Outcome& outcome, DWORD milliseconds) {
    EXPECT_LE(milliseconds, kLongestCallMs) << outcome;
    EXPECT_FALSE(outcome.Failed() && outcome.error == CERR_NONE) << outcome;
    if (milliseconds > m_longestCallMs) m_longestCallMs = milliseconds;
  };
}

// Learns the requests of a job by running it with a trouble that matches every answer but only
// counts its bytes.
std::vector<Step> Trial::Rehearse(const Job& job) {
  std::vector<Step> steps;
  std::mutex mutex;
  const auto measure = [&](std::string& bytes) {
    const std::lock_guard lock(mutex);
    // Catches up with the request log, then books the bytes on the newest step. With three steps
    // and four logged requests, one step is added; further parts of that answer add none and only
    // raise its count.
    for (const auto requests = device.channel.Requests(); steps.size() < requests.size();) {
      steps.push_back({requests[steps.size()], 0});
    }
    steps.back().answerBytes += bytes.size();
  };
  device.channel.Strike({.count = Sim::RequestFilter::kAlways}, {.alter = measure});
  const JobResult result = Run(job);
  // The callback refers to the local steps and mutex, so it must be gone before this method
  // returns.
  device.channel.ClearTrouble();
  EXPECT_TRUE(EndsNormally(result.outcome)) << result.outcome;
  ExpectNothingLost(job, result);
  CloseSession();
  // The rehearsal is left out of the job count that Report prints.
  m_jobCount = 0;
  return steps;
}

void Trial::StrikeAnswer(const Job& job, const Blow& blow, Sim::RequestFilter filter, uint64_t after) {
  Sim::Trouble trouble = blow.trouble;
  trouble.after = after;
  trouble.action = [this, &blow] {
    // The newest request is taken as the one being answered. A struck POST may cost the driver the
    // address of its job, which Conclude has to allow for.
    if (device.channel.Requests().back().method == "POST") m_struckPost = true;
    Land(blow);
  };
  device.channel.Strike(std::move(filter), std::move(trouble));
  Conclude(job, blow, blow.lasts || blow.trouble.ending == Sim::Trouble::Ending::Unplug);
}

void Trial::StrikePage(const Job& job, const Blow& blow, uint32_t page, uint32_t line) {
  device.scanner.AtLine(page, line, [this, &blow] { Land(blow); });
  Conclude(job, blow, false);
}

void Trial::Land(const Blow& blow) {
  m_landed = true;
  // This arms the blow's own trouble, not the copy from StrikeAnswer, so later answers get neither
  // the offset nor the action set there.
  if (blow.lasts) device.channel.Strike({.count = Sim::RequestFilter::kAlways}, blow.trouble);
  if (blow.mishap) device.scanner.Suffer(*blow.mishap);
  // Must follow Suffer, or the mishap would outlast the moment.
  if (blow.isClearedAtOnce) device.scanner.Recover();
  if (blow.hostCancels) host.Call(&IEventNotify::SendAppEvent, C_EVENT_SW_CANCEL);
}

void Trial::Conclude(const Job& job, const Blow& blow, bool jobIsOutOfReach) {
  // Both flags are set by callbacks during Run, so they are cleared just before it.
  m_landed = m_struckPost = false;
  const JobResult result = Run(job);
  // A blow that never landed would let the trial pass without testing anything.
  EXPECT_TRUE(m_landed) << Conversation();
  ExpectNothingLost(job, result);

  device.channel.ClearTrouble();
  device.channel.Plug();
  // An answer that was held back falls due here, and not in the middle of the next scan.
  Sim::Simulated::Sleep(blow.trouble.delay);
  // Any other job on the scanner is the driver's to end. It cannot end one whose address it never heard.
  const bool addressWasLost = m_struckPost && !blow.hostCancels;
  // In the other cases the scanner stays as the driver left it, so a job that was not ended can
  // spoil the next scan. A cancel from the host does not harm the answer to the POST, so there the
  // address is still known.
  if (blow.mishap || jobIsOutOfReach || addressWasLost) device.scanner.Recover();
  ExpectNextScanSucceeds(job);
}

JobResult Trial::Run(const Job& job) {
  const bool usesFeeder = job.settings.source != Sim::Source::Platen;
  // Two sheets give four sides in duplex; the platen gives one default side, matching what is
  // placed on it below.
  m_sides = usesFeeder ? SidesOf(kSheets, job.settings.source) : std::vector{Sim::Side{}};
  device.scanner.PlaceOnPlaten({});
  device.scanner.LoadFeeder(kSheets);
  device.channel.ClearRequests();

  const Outcome opened = host.Open();
  m_isOpen = !opened.Failed();
  // If opening fails, its outcome stands for the whole job, with no pages.
  const JobResult result = m_isOpen ? host.Scan(job.settings) : JobResult{opened, {}};
  ++m_jobCount;
  m_failedJobCount += !EndsNormally(result.outcome);
  return result;
}

void Trial::ExpectNothingLost(const Job& job, const JobResult& result) const {
  // Pages delivered before a failure are compared too; only their number is left open.
  EXPECT_EQ(FindWrongPage(result.pages, m_sides, job.settings), "") << Conversation();
  if (EndsNormally(result.outcome)) {
    EXPECT_EQ(result.pages.size(), m_sides.size()) << result.outcome << Conversation();
  } else {
    EXPECT_NE(result.outcome.error, CERR_NONE) << result.outcome;
  }
}

void Trial::ExpectNextScanSucceeds(const Job& job) {
  // It differs from every sheet of the troubled job, so that nothing left over can pass for it.
  const Sim::Sheet sheet = {7, job.settings.height};
  device.scanner.PlaceOnPlaten(sheet.Front());
  device.scanner.LoadFeeder({sheet});
  const std::vector<Sim::Side> sides = SidesOf({sheet}, job.settings.source);

  // A session that survived the trouble is used again on purpose; a new one is opened only where
  // Run could not open any.
  if (!m_isOpen) {
    EXPECT_EQ(host.Open(), kSuccess);
  }
  const JobResult next = host.Scan(job.settings);
  // Stricter than EndsNormally: an empty feeder does not pass here.
  const bool succeeded = next.outcome == kSuccess && next.pages.size() == sides.size();
  EXPECT_TRUE(succeeded) << "The next scan: " << next.outcome << Conversation();
  EXPECT_EQ(FindWrongPage(next.pages, sides, job.settings), "");

  CloseSession();
  device.scanner.Recover();
}

void Trial::CloseSession() {
  EXPECT_EQ(host.Close(), kSuccess);
  m_isOpen = false;
}

// The numbers start at 0, so they equal the skip of a filter that matches every request.
std::string Trial::Conversation() const {
  constexpr size_t kMostShown = 60;
  const std::vector<Sim::Request> requests = device.channel.Requests();
  std::string text = "\nRequests:";
  for (size_t i = 0; i < std::min(requests.size(), kMostShown); ++i) {
    text += " " + std::to_string(i) + ":" + requests[i].method + " " + requests[i].target;
  }
  return text;
}

void Trial::Report(const std::string& what) const {
  std::printf("Measured: %s: %zu jobs, of which %zu reported a failure; the longest call took %lu s\n",
              what.c_str(), m_jobCount, m_failedJobCount, m_longestCallMs / 1000);
}

}  // namespace Support
