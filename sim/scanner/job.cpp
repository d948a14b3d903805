/*
 * Tracks one scan job and writes it as XML for the host. Read shows the page that ended last and,
 * while the job runs, the current one. Repeated reads take that page from preparing to ready,
 * BeginUpload claims it, and EndPage records its outcome and resets the per-page values for the
 * next.
 */
#include "sim/scanner/job.h"

#include <utility>

#include "sim/scanner/model.h"
#include "sim/scanner/xmltext.h"

namespace Sim {
namespace {

using Xml::Element;

// Both tables are indexed by the value of their enumeration, so their order must match it.
constexpr const char* kJobStates[] = {"Processing", "ProcessingError", "Canceled", "Completed"};
constexpr const char* kPageStates[] = {"PreparingScan",   "ReadyToUpload",    "Uploading",
                                       "UploadCompleted", "CanceledByClient", "CanceledByDevice"};

std::string PageHeading(uint32_t number, PageState state) {
  return Element("scan:PageNumber", number) + Element("scan:PageState", kPageStates[int(state)]);
}

}  // namespace

CJob::CJob(uint32_t number, const Settings& settings, const Model& model)
    : m_number(number),
      m_settings(settings),
      m_readsWhilePreparing(model.readsWhilePreparing),
      m_numbering(model.pageNumbering) {}

std::string CJob::Path() const {
  return kJobListPath + ("/" + std::to_string(m_number));
}

std::string CJob::PagePath() const {
  // The path counts sides from 1, whatever numbering the job document uses.
  return kScanJobsPath + ("/" + std::to_string(m_number) + "/Pages/" + std::to_string(m_pageNumber));
}

Response CJob::Read() {
  // The page is written before the read is counted: with m_readsWhilePreparing at 2, the first two
  // reads show PreparingScan and the third ReadyToUpload.
  const std::string pages = m_postScanPage + (IsRunning() ? PreScanPage() : "");
  ++m_pageReads;
  const std::string update = std::to_string(m_number) + "-" + std::to_string(m_pageNumber);
  return Xml::Document("jobs:Job", Element("jobs:JobUrl", Path()) + Element("jobs:JobCategory", "Scan") +
                                       Element("jobs:JobState", kJobStates[int(m_state)]) +
                                       Element("jobs:JobStateUpdate", update) +
                                       Element("scan:ScanJob", pages));
}

bool CJob::BeginUpload() {
  // The exchange lets only the first call for a page succeed. Once the job is over, the flag is
  // not touched.
  return IsRunning() && !std::exchange(m_uploading, true);
}

void CJob::EndPage(PageState pageState, JobState jobState) {
  // This must come before the resets below, because DocumentNumber depends on m_pageNumber and the
  // total on m_linesSent.
  m_postScanPage = Element("scan:PostScanPage", PageHeading(DocumentNumber(), pageState) +
                                                    Element("scan:TotalLines", m_linesSent));
  m_state = jobState;
  ++m_pageNumber;
  m_pageReads = 0;
  m_uploading = false;
  m_linesSent = 0;
}

std::string CJob::PreScanPage() const {
  // A claimed page counts as uploading even if the host has not read the job often enough to see
  // it ready.
  const PageState state = m_uploading                           ? PageState::Uploading
                          : m_pageReads < m_readsWhilePreparing ? PageState::PreparingScan
                                                                : PageState::ReadyToUpload;
  const uint32_t width = m_settings.Columns(m_settings.width);
  // The height is the one asked for. A sheet in the feeder may end sooner, and the host learns the
  // lines sent from TotalLines afterwards.
  const std::string buffer =
      Element("scan:ScanSettings", WriteSettings(m_settings)) + Element("scan:ImageWidth", width) +
      Element("scan:ImageHeight", m_settings.Lines(m_settings.height)) +
      Element("scan:BytesPerLine", BytesPerLine(m_settings.mode, width)) + Element("scan:Cooked", "enabled");
  return Element("scan:PreScanPage",
                 PageHeading(DocumentNumber(), state) + Element("scan:BufferInfo", buffer) +
                     Element("scan:BinaryURL", PagePath()) +
                     Element("scan:ImageOrientation", IsOnBackSide() ? "Rotated180" : "Normal"));
}

uint32_t CJob::DocumentNumber() const {
  switch (m_numbering) {
    // m_pageNumber starts at 1, so this cannot wrap.
    case PageNumbering::SidesFromZero: return m_pageNumber - 1;
    case PageNumbering::Sheets:
      // Both sides of a sheet share a number: pages 1 and 2 give 1, pages 3 and 4 give 2.
      return m_settings.source == Source::Duplex ? (m_pageNumber + 1) / 2 : m_pageNumber;
    default: return m_pageNumber;
  }
}

}  // namespace Sim
