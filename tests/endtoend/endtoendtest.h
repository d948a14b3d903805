#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "foundation/utils/os/sync.h"
#include "tests/endtoend/rig.h"

namespace Support {

// A whole page at the lowest resolution, which keeps a test quick.
inline Sim::Settings Draft(Sim::Source source, Sim::Mode mode = Sim::Mode::Colour, bool jpeg = false) {
  return {.source = source, .mode = mode, .jpeg = jpeg, .xResolution = 75, .yResolution = 75};
}

// A rig whose host has opened and locked the scanner.
class EndToEnd : public testing::Test, protected CRig {
protected:
  using CRig::CRig;

  void SetUp() override { ASSERT_EQ(host.Open(), kSuccess); }

  static void ExpectPages(const JobResult& job, const std::vector<Sim::Side>& sides,
                          const Sim::Settings& settings) {
    EXPECT_EQ(job.outcome, kSuccess);
    EXPECT_EQ(job.pages.size(), sides.size());
    EXPECT_EQ(FindWrongPage(job.pages, sides, settings), "");
  }

  // Puts the sheets where the settings look for them; the platen takes the first.
  std::vector<Sim::Side> Load(const std::vector<Sim::Sheet>& sheets, Sim::Source source) {
    if (source == Sim::Source::Platen) {
      device.scanner.PlaceOnPlaten(sheets.front().Front());
      return {sheets.front().Front()};
    }
    device.scanner.LoadFeeder(sheets);
    return SidesOf(sheets, source);
  }

  void ExpectGoodScan(const Sim::Settings& settings, const std::vector<Sim::Sheet>& sheets = Sim::Stack(2)) {
    const std::vector<Sim::Side> sides = Load(sheets, settings.source);
    ExpectPages(host.Scan(settings), sides, settings);
  }
};

// A rig whose still-image handler listens for the scan button before anybody opens a session.
class Listening : public EndToEnd {
protected:
  static constexpr DWORD kStiNotifications = 1;
  static constexpr DWORD kPatienceMs = 120000;

  using EndToEnd::EndToEnd;

  void SetUp() override {
    DWORD error = CERR_NONE;
    std::wstring name = device.Index();
    ASSERT_EQ(m_handler->StiInitialize(name.data(), C_IO_USB, kStiNotifications, device.Key(), &error), S_OK);
    ASSERT_EQ(m_handler->SetStiEventHandle(m_event.get()), S_OK);
    ASSERT_EQ(m_handler->EnableStiEventMonitoring(), S_OK);
    // Only an event that comes after the driver's first look at the event table is new to it.
    ASSERT_TRUE(device.port.WaitForListener(kPatienceMs));
  }

  void TearDown() override { m_handler->DisableStiEventMonitoring(FALSE); }

  // In real time, which the module under test cannot speed up.
  bool WaitForEvent() const {
    return Sim::Real::WaitForSingleObject(m_event.get(), kPatienceMs) == WAIT_OBJECT_0;
  }

  GUID TakeEvent() const {
    GUID event = GUID_NULL;
    EXPECT_EQ(m_handler->GetStiEventGuid(&event), S_OK);
    return event;
  }

  const RkUtils::CEvent m_event{RkUtils::EventReset::Auto};
  const Microsoft::WRL::ComPtr<IStiHandler> m_handler = host.As<IStiHandler>();
};

// Names the cases of a table after their `name` fields.
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace Support
