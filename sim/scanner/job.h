#pragma once

#include <optional>
#include <string>

#include "sim/channel/reply.h"
#include "sim/paper/sensor.h"
#include "sim/scanner/model.h"

namespace Sim {

enum class JobState { Processing, ProcessingError, Canceled, Completed };
enum class PageState {
  PreparingScan,
  ReadyToUpload,
  Uploading,
  UploadCompleted,
  CanceledByClient,
  CanceledByDevice
};

// One scan job as the host sees it: its state, the page that is announced and how the page before it ended.
// The scanner moves it along and guards it with its own lock.
class CJob {
public:
  CJob(uint32_t number, const Settings& settings, const Model& model);

  const Settings& GetSettings() const { return m_settings; }
  JobState State() const { return m_state; }
  bool IsRunning() const { return m_state == JobState::Processing; }
  uint32_t PageNumber() const { return m_pageNumber; }
  bool IsOnBackSide() const { return m_settings.source == Source::Duplex && m_pageNumber % 2 == 0; }
  std::string Path() const;
  std::string PagePath() const;

  // The job document. Reading it is what lets a page that is being prepared become ready.
  Response Read();

  // False when the page has been asked for before, or the job is over.
  bool BeginUpload();
  void SetLinesSent(uint32_t lines) { m_linesSent = lines; }
  // Ends the current page. A job that goes on processing announces the next.
  void EndPage(PageState pageState, JobState jobState);

private:
  std::string PreScanPage() const;
  // The current page's number in the job document.
  uint32_t DocumentNumber() const;

  const uint32_t m_number;
  const Settings m_settings;
  const uint32_t m_readsWhilePreparing;
  const PageNumbering m_numbering;
  JobState m_state = JobState::Processing;
  uint32_t m_pageNumber = 1;
  uint32_t m_pageReads = 0;
  bool m_uploading = false;
  uint32_t m_linesSent = 0;
  std::string m_postScanPage;
};

}  // namespace Sim
