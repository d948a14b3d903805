#pragma once

#include <gmock/gmock.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/endtoend/rig.h"

namespace Support {

// A scan that is put on trial.
struct Job {
  const char* name;
  Sim::Settings settings;
};

// A strip of the page, which is small but still takes several of the driver's buffers.
constexpr Sim::Settings Strip(Sim::Source source, bool jpeg) {
  return {.source = source, .jpeg = jpeg, .xResolution = 75, .yResolution = 75, .height = 600};
}

inline constexpr Job kPlatenRaw = {"PlatenRaw", Strip(Sim::Source::Platen, false)};
inline constexpr Job kPlatenJpeg = {"PlatenJpeg", Strip(Sim::Source::Platen, true)};
inline constexpr Job kDuplexRaw = {"DuplexRaw", Strip(Sim::Source::Duplex, false)};
inline constexpr Job kDuplexJpeg = {"DuplexJpeg", Strip(Sim::Source::Duplex, true)};
inline constexpr Job kJobs[] = {kPlatenRaw, kPlatenJpeg, kDuplexRaw, kDuplexJpeg};

// One kind of trouble: something that the wire does to an answer, or something that happens meanwhile.
struct Blow {
  const char* name;
  Sim::Trouble trouble = {};
  // It strikes every later answer too.
  bool lasts = false;
  std::optional<Sim::Mishap> mishap = {};
  // The scanner shows no trace of the mishap by the time the driver asks.
  bool isClearedAtOnce = false;
  bool hostCancels = false;
};

// Leaves an answer that holds no document as it is.
void GarbleDocument(std::string& answer);

namespace Blows {
inline const Blow kUnplugged = {"Unplugged", Sim::Trouble::Unplugged()};
inline const Blow kCutShort = {"CutShort", Sim::Trouble::Silent()};
inline const Blow kSilentFromNowOn = {"SilentFromNowOn", Sim::Trouble::Silent(), true};
// The answer comes when the driver has given up on it, and is waiting for another.
inline const Blow kLate = {"Late", Sim::Trouble::Late(65000)};
inline const Blow kGarbage = {"Garbage", Sim::Trouble::Garbage()};
// The answer keeps its length, so only its reader can tell.
inline const Blow kGarbageWithin = {"GarbageWithin", {.alter = GarbleDocument}};
inline const Blow kNoContent = {"NoContent", Sim::Trouble::Status(204)};
inline const Blow kServerError = {"ServerError", Sim::Trouble::Status(500)};
inline const Blow kUnavailableFromNowOn = {"UnavailableFromNowOn", Sim::Trouble::Status(503), true};
inline const Blow kJam = {.name = "Jam", .mishap = Sim::Mishap::Jam};
inline const Blow kBriefJam = {.name = "BriefJam", .mishap = Sim::Mishap::Jam, .isClearedAtOnce = true};
inline const Blow kMotorFailure = {.name = "MotorFailure", .mishap = Sim::Mishap::MotorFailure};
inline const Blow kCancelAtPanel = {.name = "CancelAtPanel", .mishap = Sim::Mishap::CancelAtPanel};
inline const Blow kCancelFromHost = {.name = "CancelFromHost", .hostCancels = true};
}  // namespace Blows

// A request of an untroubled job, with the length of its answer on the wire.
struct Step {
  Sim::Request request;
  uint64_t answerBytes;
};

// Runs one job after another under trouble, each in a session of its own, and holds the driver to its
// promises: every call returns in time, a failure has an error code, a page that is reported complete is
// right, a job that is reported complete lacks no page, and afterwards the same session scans again.
class Trial : public testing::Test, protected CRig {
protected:
  Trial();

  std::vector<Step> Rehearse(const Job& job);

  // The blow lands when so many bytes of the chosen answer have been read.
  void StrikeAnswer(const Job& job, const Blow& blow, Sim::RequestFilter filter, uint64_t after = 0);
  // The blow, which is none of the wire's, lands at that line of that page.
  void StrikePage(const Job& job, const Blow& blow, uint32_t page, uint32_t line);

  // The parts of a trial, for trouble that is no blow.
  JobResult Run(const Job& job);
  void ExpectNothingLost(const Job& job, const JobResult& result) const;
  void ExpectNextScanSucceeds(const Job& job);
  void CloseSession();

  // For the record of a long run.
  void Report(const std::string& what) const;

private:
  void Land(const Blow& blow);
  void Conclude(const Job& job, const Blow& blow, bool jobIsOutOfReach);
  std::string Conversation() const;

  bool m_isOpen = false;
  std::vector<Sim::Side> m_sides;
  std::atomic<bool> m_landed = false;
  std::atomic<bool> m_struckPost = false;
  std::atomic<DWORD> m_longestCallMs = 0;
  size_t m_jobCount = 0;
  size_t m_failedJobCount = 0;
};

}  // namespace Support
