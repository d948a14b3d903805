/*
 * Sends one page of a job and settles the job's state afterwards. Upload picks the side under the
 * lock, sends without it, then locks again to record the outcome. SendBands checks between bands
 * whether the job has been ended and runs the cues that are due. A page set by SendFromMemory
 * bypasses SendBands, so no cue runs during it.
 */
#include <algorithm>

#include "sim/scanner/scanner.h"

namespace Sim {
namespace {

bool Write(IReply& reply, std::span<const uint8_t> bytes) {
  return reply.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace

// A page that is cut off by a mishap or a cancel ends its response in good order, as on a real device: only
// the job document tells that it is incomplete.
void CScanner::Upload(IReply& reply, std::unique_lock<std::mutex>& lock) {
  // Keeps the job alive while the lock is released, when CreateJob may replace m_job.
  const std::shared_ptr<CJob> job = m_job;
  // A back side needs no sheet in the feeder, since its sheet is already in the path.
  const bool hasPaper =
      job->GetSettings().source == Source::Platen || job->IsOnBackSide() || !m_feeder.empty();
  if (!hasPaper && job->IsRunning()) job->EndPage(PageState::CanceledByDevice, JobState::Completed);
  // Comes before TakeSide, so a refused request uses up no sheet.
  if (!job->BeginUpload()) return reply.Send({409});

  const Side side = TakeSide(*job);
  const Orientation orientation = job->IsOnBackSide() ? Orientation::UpsideDown : Orientation::Upright;
  const std::shared_ptr<const Bytes> pageInMemory = m_pageInMemory;
  // Status reads, cancels and mishaps need the mutex and must get through while the page is being
  // sent.
  lock.unlock();

  const Settings& settings = job->GetSettings();
  CSensor sensor(side, settings, orientation);
  reply.Begin(200, {{"Content-Type", settings.jpeg ? "image/jpeg" : "application/octet-stream"}},
              std::nullopt);
  const bool sent =
      (pageInMemory ? Write(reply, *pageInMemory) : SendBands(*job, sensor, reply)) && reply.Flush();

  lock.lock();
  // Whoever ended the job meanwhile has already set its state, which must not be overwritten here.
  if (!job->IsRunning()) return;
  if (!sent) return job->EndPage(PageState::CanceledByDevice, JobState::Canceled);
  job->SetLinesSent(LinesOnPage(side, settings));
  // HasNextPage is evaluated before EndPage runs, so it still sees the page just sent.
  job->EndPage(PageState::UploadCompleted, HasNextPage(*job) ? JobState::Processing : JobState::Completed);
}

// False means either that the job was ended or that the channel failed; Upload tells them apart by
// IsRunning.
bool CScanner::SendBands(CJob& job, CSensor& sensor, IReply& reply) {
  while (!sensor.IsDone()) {
    std::unique_lock lock(m_mutex);
    if (!job.IsRunning()) return false;
    job.SetLinesSent(sensor.LinesDone());
    const std::function<void()> cue = TakeCue(job.PageNumber(), sensor.LinesDone());
    lock.unlock();

    // With a cue, the flush pushes out the earlier bands before the action runs, and no new band
    // is drawn. The next round looks at the same line again, so several cues for one place run one
    // after another.
    if (!(cue ? reply.Flush() : Write(reply, sensor.NextBand()))) return false;
    if (cue) cue();
  }
  return true;
}

std::function<void()> CScanner::TakeCue(uint32_t page, uint32_t line) {
  const auto cue =
      std::ranges::find_if(m_cues, [&](const Cue& each) { return each.page == page && each.line <= line; });
  if (cue == m_cues.end()) return nullptr;
  std::function<void()> action = std::move(cue->action);
  m_cues.erase(cue);
  return action;
}

Side CScanner::TakeSide(const CJob& job) {
  if (job.GetSettings().source == Source::Platen) return m_platen;
  if (job.IsOnBackSide()) return m_sheetInPath.Back();
  // Kept for the back side, which is asked for after the sheet has left the feeder.
  m_sheetInPath = m_feeder.front();
  m_feeder.pop_front();
  return m_sheetInPath.Front();
}

bool CScanner::HasNextPage(const CJob& job) const {
  const Settings& settings = job.GetSettings();
  // The back follows even for a single sheet: a duplex job with singleSheet has two pages however
  // many sheets are loaded.
  if (settings.source == Source::Duplex && !job.IsOnBackSide()) return true;
  return settings.source != Source::Platen && !settings.singleSheet && !m_feeder.empty();
}

}  // namespace Sim
