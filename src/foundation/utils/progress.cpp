#include "foundation/utils/progress.h"

#include <algorithm>

namespace RkUtils {
namespace {

constexpr double kComplete = 100.0;
// Only StepDone completes a step, whatever the operation inside it reports.
constexpr double kAlmostComplete = 99.9;

}  // namespace

bool IProgressSink::ReportProgress(double percent, uint32_t code, ...) {
  if (!m_continue) return false;
  m_lastPercent = percent;

  va_list arguments;
  va_start(arguments, code);
  m_continue = OnProgress(percent, code, arguments);
  va_end(arguments);
  return m_continue;
}

bool IProgressSink::ReportStatus(uint32_t code, ...) {
  va_list arguments;
  va_start(arguments, code);
  if (m_continue) m_continue = OnProgress(m_lastPercent, code, arguments);
  va_end(arguments);
  return m_continue;
}

uint32_t IProgressSink::Suspend(bool suspend) {
  const uint32_t before = m_suspendCount;
  if (suspend) {
    ++m_suspendCount;
  } else if (m_suspendCount > 0) {
    --m_suspendCount;
  }
  return before;
}

CProgressSteps::CProgressSteps(IProgressSink* parent, uint32_t stepCount)
    : m_stepCount(stepCount), m_parent(parent) {
  if (m_parent && m_parent->GetSuspendCount() > 0) m_suspendCount = 1;
}

CProgressSteps::~CProgressSteps() {
  if (m_parent && m_continue && m_suspendCount == 0 && m_stepsDone < m_stepCount) ReportCompletion(0);
}

bool CProgressSteps::ReportStatus(uint32_t code, ...) {
  va_list arguments;
  va_start(arguments, code);
  if (m_continue && m_parent) m_continue = m_parent->OnProgress(m_lastPercent, code, arguments);
  va_end(arguments);
  return m_continue;
}

bool CProgressSteps::OnProgress(double percent, uint32_t code, va_list arguments) {
  if (m_continue && m_parent) {
    const double steps = m_stepsDone + std::min(percent, kAlmostComplete) / kComplete;
    m_lastPercent = m_stepCount == 0 ? kComplete : steps * kComplete / m_stepCount;
    m_continue = m_parent->OnProgress(m_lastPercent, code, arguments);
  }
  return m_continue;
}

bool CProgressSteps::StepDone(uint32_t code, ...) {
  va_list arguments;
  va_start(arguments, code);
  const bool goOn = Advance(1, code, arguments);
  va_end(arguments);
  return goOn;
}

bool CProgressSteps::StepsDone(uint32_t steps, uint32_t code, ...) {
  va_list arguments;
  va_start(arguments, code);
  const bool goOn = Advance(steps, code, arguments);
  va_end(arguments);
  return goOn;
}

bool CProgressSteps::Advance(uint32_t steps, uint32_t code, va_list arguments) {
  if (!m_continue) return false;
  if (m_suspendCount == 0) m_stepsDone += steps;
  return m_continue = OnProgress(0.0, code, arguments);
}

// Variadic because that is the only way to come by an empty argument list.
void CProgressSteps::ReportCompletion(uint32_t code, ...) {
  va_list arguments;
  va_start(arguments, code);
  m_parent->OnProgress(kComplete, code, arguments);
  va_end(arguments);
}

}  // namespace RkUtils
