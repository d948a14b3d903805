/*
 * Answers the requests to the simulated scanner and holds the troubles that can be laid on it.
 * Serve tries the overrides, the panel and the event table in turn before it takes m_mutex for the
 * scanner's own documents; a page goes to Upload, the rest to Respond. CreateJob replaces m_job,
 * and the status, the changes and the mishaps all act on that latest job. The helpers below
 * Respond rely on the lock that Serve holds and must not take it themselves.
 */
#include "sim/scanner/scanner.h"

#include <algorithm>

#include "sim/scanner/xmltext.h"

namespace Sim {
namespace {

// In the order of Activity.
constexpr const char* kBusyStates[] = {"BusyWithScanJob", "Calibrating",    "BusyWithPrintJob",
                                       "BusyWithCopyJob", "BusyWithFaxJob", "BusyWithNonScanJob"};

// In the order of Mishap. A state that is null stays what it would have been.
constexpr struct Consequence {
  // What becomes of a job that is running when the mishap strikes.
  JobState job;
  // A state here also makes CreateJob refuse jobs from the platen. With null, as for an open
  // cover, the platen can still be used.
  const char* scannerState;
  const char* feederState;
} kConsequences[] = {
    {JobState::Canceled, nullptr, nullptr},
    {JobState::Completed, "AdfError", "Jammed"},
    {JobState::Completed, "AdfError", "PickFailure"},
    {JobState::Completed, nullptr, "CoverOpen"},
    {JobState::ProcessingError, "MotorFailure", nullptr},
    {JobState::ProcessingError, "CalibrationFailure", nullptr},
};

}  // namespace

// Members are initialised in the order of their declaration, so m_model and m_events must stay
// ahead of m_panel. The generation is read from m_model because the parameter has been moved from
// by then.
CScanner::CScanner(Model model) : m_model(std::move(model)), m_panel(m_model.walkup, m_events) {}

void CScanner::PlaceOnPlaten(Side side) {
  const std::lock_guard lock(m_mutex);
  m_platen = side;
}

void CScanner::LoadFeeder(const std::vector<Sheet>& sheets) {
  const std::lock_guard lock(m_mutex);
  // Replaces whatever was still in the feeder instead of adding to it.
  m_feeder.assign(sheets.begin(), sheets.end());
}

size_t CScanner::SheetsInFeeder() const {
  const std::lock_guard lock(m_mutex);
  return m_feeder.size();
}

// A job that has ended still counts as the latest until CreateJob makes the next one.
std::optional<Settings> CScanner::LastSettings() const {
  const std::lock_guard lock(m_mutex);
  return m_job ? std::optional(m_job->GetSettings()) : std::nullopt;
}

std::optional<JobState> CScanner::LastJobState() const {
  const std::lock_guard lock(m_mutex);
  return m_job ? std::optional(m_job->State()) : std::nullopt;
}

void CScanner::KeepBusy(Activity activity, size_t statusReads) {
  const std::lock_guard lock(m_mutex);
  m_activity = activity;
  // Counted down by ReadStatus alone; a refused job does not use it up. With 2, two reads of the
  // status show the activity and the third shows the true state.
  m_busyReads = statusReads;
}

void CScanner::Suffer(Mishap mishap) {
  const std::lock_guard lock(m_mutex);
  // A cancel at the panel passes at once and leaves an earlier mishap in place. The others stay
  // until Recover or a later mishap, even when no job was running.
  if (mishap != Mishap::CancelAtPanel) m_mishap = mishap;
  if (IsJobRunning()) m_job->EndPage(PageState::CanceledByDevice, kConsequences[int(mishap)].job);
}

// A cue belongs to no particular job: it waits for the first job that gets to this place on such a
// page.
void CScanner::AtLine(uint32_t page, uint32_t line, std::function<void()> action) {
  const std::lock_guard lock(m_mutex);
  m_cues.push_back({page, line, std::move(action)});
}

void CScanner::SufferAtLine(uint32_t page, uint32_t line, Mishap mishap) {
  // Suffer locks m_mutex itself, which works because SendBands runs an action only after letting
  // go of the lock.
  AtLine(page, line, [this, mishap] { Suffer(mishap); });
}

void CScanner::Answer(std::string method, std::string path, Response response, size_t times) {
  const std::lock_guard lock(m_mutex);
  // Entries for the same request are used in the order they were added. After A once and B twice,
  // the answers are A, B, B and then the scanner's own.
  m_overrides.push_back({std::move(method), std::move(path), std::move(response), times});
}

// The sheets in the feeder, the side on the platen and the page in memory are kept.
void CScanner::Recover() {
  const std::lock_guard lock(m_mutex);
  m_busyReads = 0;
  m_mishap.reset();
  m_overrides.clear();
  m_cues.clear();
  if (IsJobRunning()) m_job->EndPage(PageState::CanceledByDevice, JobState::Canceled);
}

void CScanner::SendFromMemory(Bytes page) {
  const std::lock_guard lock(m_mutex);
  // Stored as a shared constant, so an upload that has begun keeps its bytes when another page is
  // set.
  m_pageInMemory = std::make_shared<const Bytes>(std::move(page));
}

void CScanner::Serve(const Request& request, IReply& reply) {
  const bool isGet = request.method == "GET";
  // TakeOverride releases m_mutex before it returns. It has to, as the mutex is not recursive and
  // is locked again below.
  if (const auto response = TakeOverride(request)) return reply.Send(*response);
  if (const auto response = m_panel.Serve(request)) return reply.Send(*response);
  if (isGet && request.Path() == kEventTablePath) return m_events.Serve(request, reply);

  std::unique_lock lock(m_mutex);
  // Upload receives the lock itself because it lets go of it while the page is being sent.
  if (isGet && m_job && request.Path() == m_job->PagePath()) return Upload(reply, lock);
  reply.Send(Respond(request));
}

std::optional<Response> CScanner::TakeOverride(const Request& request) {
  const std::lock_guard lock(m_mutex);
  const auto found = std::ranges::find_if(m_overrides, [&](const Override& each) {
    return each.times > 0 && each.method == request.method && each.path == request.Path();
  });
  if (found == m_overrides.end()) return std::nullopt;
  // An entry that has reached 0 stays in the list but no longer matches.
  --found->times;
  return found->response;
}

Response CScanner::Respond(const Request& request) {
  const auto is = [&](std::string_view method, std::string_view path) {
    return request.method == method && request.Path() == path;
  };
  if (is("GET", kDiscoveryTreePath)) return DiscoveryTree();
  if (is("GET", kCapabilitiesPath)) return Capabilities(m_model);
  if (is("GET", kStatusPath)) return ReadStatus();
  if (is("POST", kScanJobsPath)) return CreateJob(request.body);
  if (m_job && is("GET", m_job->Path())) return m_job->Read();
  if (m_job && is("PUT", m_job->Path())) return ChangeJob(request.body);
  return {404};
}

// Later steps overrule earlier ones: first the job, then the activity, then the mishap. After a
// jam the states are AdfError and Jammed whatever else is going on, yet the read still counts
// towards the end of the activity.
Response CScanner::ReadStatus() {
  const bool isFeeding = IsJobRunning() && m_job->GetSettings().source != Source::Platen;
  const char* scannerState = IsJobRunning() ? "BusyWithScanJob" : "Idle";
  const char* feederState = isFeeding ? "Scanning" : m_feeder.empty() ? "Empty" : "Loaded";
  if (m_busyReads > 0) {
    --m_busyReads;
    scannerState = kBusyStates[int(m_activity)];
  }
  if (m_mishap) {
    const Consequence& consequence = kConsequences[int(*m_mishap)];
    if (consequence.scannerState) scannerState = consequence.scannerState;
    if (consequence.feederState) feederState = consequence.feederState;
  }
  return Xml::Document("scan:ScanStatus",
                       Xml::Element("scan:ScannerState", scannerState) +
                           (m_model.feeder ? Xml::Element("scan:AdfState", feederState) : ""));
}

Response CScanner::CreateJob(std::string_view document) {
  const std::optional<Settings> settings = ReadSettings(document, m_model);
  if (!settings) return {400};
  // The order decides the answer: malformed or impossible settings give 400 even while the scanner
  // is busy, and busy comes before down. An open cover gives 409 to feeder jobs only, as does an
  // empty feeder.
  if (IsJobRunning() || m_busyReads > 0) return {503};
  const bool scannerIsDown = m_mishap && kConsequences[int(*m_mishap)].scannerState;
  if (scannerIsDown || (settings->source != Source::Platen && (m_mishap || m_feeder.empty()))) return {409};

  // The number goes up only for a job that is accepted. An upload of the job before holds its own
  // reference, so replacing m_job does not destroy it.
  m_job = std::make_shared<CJob>(++m_jobCount, *settings, m_model);
  return {201, {{"Location", kOrigin + m_job->Path()}}};
}

Response CScanner::ChangeJob(std::string_view document) {
  const std::optional<Xml::Node> root = Xml::Parse(document, "jobs:Job");
  if (!root || root->TextOf("JobUrl") != m_job->Path() || root->TextOf("JobState") != "Canceled") {
    return {400};
  }
  // Cancelling a job that has already ended is answered with 200 too, but its final state stays as
  // it was.
  if (m_job->IsRunning()) m_job->EndPage(PageState::CanceledByClient, JobState::Canceled);
  return {200};
}

}  // namespace Sim
