#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/channel/reply.h"
#include "sim/scanner/eventtable.h"
#include "sim/scanner/job.h"
#include "sim/scanner/model.h"
#include "sim/scanner/panel.h"

namespace Sim {

// What can keep the scanner from taking a job for a while.
enum class Activity { ScanningForAnother, Calibrating, Printing, Copying, Faxing, Other };

// What ends a running job. All but the cancel leave the scanner unable to go on until it recovers.
enum class Mishap { CancelAtPanel, Jam, MissedPick, CoverOpened, MotorFailure, CalibrationFailure };

// A scanner with a platen, a feeder and a panel: the request handler behind a channel. It refuses settings
// that it cannot scan and draws the pages that it is asked for. Any thread may call it.
//
// Trouble on the wire, error statuses and the record of requests are the channel's. A mishap can be tied to a
// request with Trouble::Call, and to a place on a page with AtLine.
class CScanner {
public:
  static constexpr size_t kAlways = SIZE_MAX;

  explicit CScanner(Model model = {});

  void Serve(const Request& request, IReply& reply);

  CPanel& Panel() { return m_panel; }
  CEventTable& Events() { return m_events; }

  // The platen starts with side 1 on it and the feeder starts empty.
  void PlaceOnPlaten(Side side);
  void LoadFeeder(const std::vector<Sheet>& sheets);
  size_t SheetsInFeeder() const;

  // The settings and the state of the latest job; nothing before the first.
  std::optional<Settings> LastSettings() const;
  std::optional<JobState> LastJobState() const;

  // Busy until its status has been read that often.
  void KeepBusy(Activity activity, size_t statusReads = kAlways);
  void Suffer(Mishap mishap);
  // Runs the action once, when the host has received that many lines (rounded up to a band of 32) of that
  // page of a job, unless they are the whole page. Pages count from 1. The page stands still meanwhile.
  void AtLine(uint32_t page, uint32_t line, std::function<void()> action);
  void SufferAtLine(uint32_t page, uint32_t line, Mishap mishap);
  // Answers that many requests with something the scanner would not say, such as a damaged document.
  void Answer(std::string method, std::string path, Response response, size_t times = kAlways);
  // Clears every trouble, present or to come, and drops a job that its host has left behind.
  void Recover();

  // Sends these bytes for every page from now on, as fast as the channel takes them; see Encode.
  void SendFromMemory(Bytes page);

private:
  struct Override {
    std::string method, path;
    Response response;
    size_t times;
  };
  struct Cue {
    uint32_t page, line;
    std::function<void()> action;
  };

  Response Respond(const Request& request);
  std::optional<Response> TakeOverride(const Request& request);
  Response ReadStatus();
  Response CreateJob(std::string_view document);
  Response ChangeJob(std::string_view document);
  bool IsJobRunning() const { return m_job && m_job->IsRunning(); }

  void Upload(IReply& reply, std::unique_lock<std::mutex>& lock);
  bool SendBands(CJob& job, CSensor& sensor, IReply& reply);
  std::function<void()> TakeCue(uint32_t page, uint32_t line);
  Side TakeSide(const CJob& job);
  bool HasNextPage(const CJob& job) const;

  const Model m_model;
  CEventTable m_events;
  CPanel m_panel;

  mutable std::mutex m_mutex;
  Side m_platen;
  std::deque<Sheet> m_feeder;
  Sheet m_sheetInPath;
  uint32_t m_jobCount = 0;
  // Shared with the thread that uploads its page, which may outlast it.
  std::shared_ptr<CJob> m_job;
  Activity m_activity = Activity::Other;
  size_t m_busyReads = 0;
  std::optional<Mishap> m_mishap;
  std::vector<Override> m_overrides;
  std::vector<Cue> m_cues;
  std::shared_ptr<const Bytes> m_pageInMemory;
};

}  // namespace Sim
