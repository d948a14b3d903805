#pragma once

#include <cstdarg>
#include <cstdint>

namespace RkUtils {

// Receives the progress of a long operation and may cancel it: every report answers whether to go on, and
// once the answer has been false it stays false. A reporter belongs to one thread.
class IProgressSink {
public:
  virtual bool ReportProgress(double percent, uint32_t code, ...);
  virtual bool ReportStatus(uint32_t code, ...);
  virtual bool OnProgress(double percent, uint32_t code, va_list arguments) = 0;
  // Steps are not counted while suspended. Calls nest; the result is the count before the change.
  virtual uint32_t Suspend(bool suspend);
  virtual uint32_t GetSuspendCount() const { return m_suspendCount; }
  virtual ~IProgressSink() = default;

protected:
  uint32_t m_suspendCount = 0;
  double m_lastPercent = 0.0;
  bool m_continue = true;
};

// Divides the current step of its parent into steps of its own. It lives on the stack of the operation that
// it reports for; the parent may be null and is not owned.
class CProgressSteps : public IProgressSink {
public:
  CProgressSteps(IProgressSink* parent, uint32_t stepCount);
  ~CProgressSteps() override;

  CProgressSteps(const CProgressSteps&) = delete;
  CProgressSteps& operator=(const CProgressSteps&) = delete;

  bool ReportStatus(uint32_t code, ...) override;
  bool OnProgress(double percent, uint32_t code, va_list arguments) override;
  virtual bool StepDone(uint32_t code = 0, ...);
  virtual bool StepsDone(uint32_t steps, uint32_t code = 0, ...);

private:
  bool Advance(uint32_t steps, uint32_t code, va_list arguments);
  void ReportCompletion(uint32_t code, ...);

  uint32_t m_stepsDone = 0;
  const uint32_t m_stepCount;
  IProgressSink* const m_parent;
};

}  // namespace RkUtils
