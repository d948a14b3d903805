/*
 * Follows a press of the scan button from the simulated panel through the still-image handler's
 * event to a scan by the host, for both walk-up generations. The base fixture starts the
 * monitoring before a session exists, so each test opens its own session when it needs one.
 */
#include <objbase.h>

#include "tests/endtoend/endtoendtest.h"

namespace Support {
namespace {

class ScanButton : public Listening, public testing::WithParamInterface<Sim::WalkupGeneration> {
protected:
  // The parameter becomes part of the scanner's model, so it has to be known before the rig is
  // built.
  ScanButton() : Listening({.walkup = GetParam()}) {}

  DWORD Property(std::wstring tag) const {
    DWORD value = 0;
    EXPECT_EQ(host.Call(&IHWProperty::GetHWPropValue, tag.data(), &value), kSuccess);
    return value;
  }
};

TEST_P(ScanButton, WakesTheHostWhichScansWhatWasChosenAtThePanel) {
  ASSERT_TRUE(device.scanner.Panel().PressScanButton({.shortcut = "EmailPDF", .plex = "Duplex"}));
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(TakeEvent(), Sim::kScanButtonEvent);
  // An event is handed out once; asking again yields GUID_NULL.
  EXPECT_EQ(TakeEvent(), GUID_NULL);

  ASSERT_EQ(host.Open(), kSuccess);
  std::wstring tag = PROPSTR_AIO_FRONTPANEL_SHORTCUT;
  wchar_t* shortcut = nullptr;
  ASSERT_EQ(host.Call(&IHWProperty::GetHWPropString, tag.data(), &shortcut), kSuccess);
  EXPECT_STREQ(shortcut, L"EmailPDF");
  // The string belongs to the caller, who frees it with the COM allocator.
  CoTaskMemFree(shortcut);
  EXPECT_EQ(Property(PROPVAL_AIO_FRONTPANEL_DUPLEX), 1u);
  EXPECT_EQ(Property(PROP_AIO_FRONTPANEL_FLOW_STATE), C_FLOW_SCAN_REQUESTED);
  // A first-generation panel reports no time limit, so 0 is expected there.
  EXPECT_EQ(Property(PROP_AIO_FRONTPANEL_USER_TIMEOUT),
            GetParam() == Sim::WalkupGeneration::Second ? Sim::CPanel::kUserActionSeconds : 0);
  ExpectGoodScan(Draft(Sim::Source::Duplex), Sim::Stack(1));
  ASSERT_EQ(host.Close(), kSuccess);

  // Closing the session has not ended the subscription; ending the monitoring does.
  ASSERT_TRUE(device.scanner.Panel().PressScanButton());
  EXPECT_TRUE(WaitForEvent());
  ASSERT_EQ(m_handler->DisableStiEventMonitoring(FALSE), S_OK);
  EXPECT_THAT(device.scanner.Panel().Destinations(), testing::IsEmpty());
}

TEST_P(ScanButton, PressedInTheMiddleOfAPageHarmsNeitherThePageNorTheEvent) {
  ASSERT_EQ(host.Open(), kSuccess);
  device.scanner.AtLine(1, 400, [&] { device.scanner.Panel().PressScanButton(); });
  ExpectGoodScan(Draft(Sim::Source::Duplex));
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(TakeEvent(), Sim::kScanButtonEvent);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ScanButton,
                         testing::Values(Sim::WalkupGeneration::First, Sim::WalkupGeneration::Second),
                         [](const auto& info) {
                           // Names follow the order of the values above, index 0 being the first
                           // generation; a third value would need a name of its own.
                           return info.index ? "SecondGeneration" : "FirstGeneration";
                         });

}  // namespace
}  // namespace Support
