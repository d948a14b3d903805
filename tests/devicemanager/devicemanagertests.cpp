/*
 * Runs the library's public interface against a simulated tree, first on its own and then through
 * a fixture that holds a hub, a keyboard and two scanners, SN01 and SN02. The tests begin with
 * counted starts and stops, go on to listing devices and to the ways of naming one, and end with
 * failures and cancellation. SN01 is plugged in with a REST path and SN02 without one, and several
 * expectations rest on that difference.
 */
#include <functional>
#include <thread>

#include "foundation/utils/os/setupapi.h"
#include "tests/devicemanager/devicefixture.h"

namespace RkDeviceManager {
namespace {

using enum DeviceFunctionType;
using testing::ElementsAre;

// Says stop at its nth report.
class CCancelAt final : public RkUtils::IProgressSink {
public:
  explicit CCancelAt(size_t report) : m_report(report) {}

  bool OnProgress(double, uint32_t code, va_list) override {
    // The code is recorded before the check, so reports count from zero: CCancelAt(0) refuses the
    // first report, as codes then holds one entry and 1 > 0. With SIZE_MAX the run is never
    // stopped.
    codes.push_back(code);
    return !HasCancelled();
  }
  bool HasCancelled() const { return codes.size() > m_report; }

  std::vector<uint32_t> codes;

private:
  const size_t m_report;
};

std::vector<std::wstring> SerialNumbers(const IDevices& list) {
  std::vector<std::wstring> serialNumbers;
  for (uint32_t index = 0; index < list.GetCount(); ++index) {
    serialNumbers.push_back(list.GetDevice(index)->GetSerialNumber());
  }
  return serialNumbers;
}

class DeviceManager : public DeviceFixture {
protected:
  // The constructor runs before SetUp, so these nodes are in the tree when the library starts. The
  // lists are expected in this order of plugging in.
  DeviceManager() {
    Sim::PlugInHub(m_tree);
    Sim::PlugInKeyboard(m_tree);
    Sim::PlugIn(m_tree, {.restPath = L"rest", .printerPort = L"USB001"});
    Sim::PlugIn(m_tree, {.friendlyName = L"Second (USB)",
                         .model = L"Second",
                         .serialNumber = L"SN02",
                         .printerPort = L"USB002"});
  }
};

TEST(DeviceManagerLib, CountsStartsAndReportsMisuse) {
  IDeviceManager* manager = nullptr;
  EXPECT_EQ(TermDeviceManagerLib(), DMError_NotInitialized);
  EXPECT_EQ(OpenDeviceManager(&manager), DMError_NotInitialized);

  ASSERT_EQ(InitDeviceManagerLib(), S_OK);
  ASSERT_EQ(InitDeviceManagerLib(), S_OK);
  EXPECT_EQ(OpenDeviceManager(nullptr), DMError_InvalidArg);
  ASSERT_EQ(OpenDeviceManager(&manager), S_OK);
  // Two starts were made, so this stop leaves one outstanding and the manager can still be closed.
  EXPECT_EQ(TermDeviceManagerLib(), S_OK);
  EXPECT_EQ(CloseDeviceManager(manager), S_OK);
  EXPECT_EQ(CloseDeviceManager(manager), DMError_InvalidArg);

  ASSERT_EQ(OpenDeviceManager(&manager), S_OK);
  EXPECT_EQ(TermDeviceManagerLib(), S_OK);
  // With the count back at zero, the missing start is reported before the manager is even judged.
  EXPECT_EQ(CloseDeviceManager(manager), DMError_NotInitialized);
  ASSERT_EQ(InitDeviceManagerLib(), S_OK);
  EXPECT_EQ(CloseDeviceManager(manager), DMError_InvalidArg) << "the last stop closes what is still open";
  EXPECT_EQ(TermDeviceManagerLib(), S_OK);
}

TEST(DeviceManagerLib, ServesThreadsThatStartAndStopItIndependently) {
  Sim::CDeviceTree tree;
  Sim::PlugIn(tree);
  const auto useRepeatedly = [] {
    for (int round = 0; round < 20; ++round) {
      IDeviceManager* manager = nullptr;
      IDevice* device = nullptr;
      ASSERT_EQ(InitDeviceManagerLib(), S_OK);
      ASSERT_EQ(OpenDeviceManager(&manager), S_OK);
      ASSERT_EQ(manager->OpenDevice(L"SN01", ConnectionType::USB, &device, nullptr), S_OK);
      EXPECT_TRUE(device->HasFunction(Scanner));
      EXPECT_EQ(CloseDeviceManager(manager), S_OK);
      EXPECT_EQ(TermDeviceManagerLib(), S_OK);
    }
  };
  // The threads are joined when the array is destroyed, which happens before the tree goes because
  // the tree was declared first. Their starts and stops interleave, so one thread's stop must not
  // close another's manager.
  const std::jthread threads[] = {std::jthread(useRepeatedly), std::jthread(useRepeatedly),
                                  std::jthread(useRepeatedly)};
}

TEST_F(DeviceManager, ListsDevicesButNeitherHubsNorInterfaces) {
  IDevices* list = nullptr;
  ASSERT_EQ(m_manager->GetInstalledDevices(kAllDeviceKinds, &list, nullptr), S_OK);
  EXPECT_THAT(SerialNumbers(*list), ElementsAre(L"KEYS01", L"SN01", L"SN02"));
  // Three devices have the indexes 0 to 2, so 3 is just past the end and gives null.
  EXPECT_EQ(list->GetDevice(3), nullptr);

  EXPECT_EQ(list->Detach(3, nullptr), DMError_InvalidArg);
  EXPECT_EQ(list->Detach(0, nullptr), S_OK);
  EXPECT_THAT(SerialNumbers(*list), ElementsAre(L"SN01", L"SN02"));
  // Detach took the keyboard out of this list but not out of the tree, so filling the list again
  // brings it back.
  EXPECT_EQ(list->GetInstalledDevices(nullptr), S_OK);
  EXPECT_EQ(list->GetCount(), 3u);

  EXPECT_EQ(m_manager->DestroyDevices(list), S_OK);
  EXPECT_EQ(m_manager->DestroyDevices(list), DMError_InvalidArg);
}

TEST_F(DeviceManager, ListsOnlyTheKindsAskedFor) {
  IDevices* list = nullptr;
  // A mask of 0 and one with the bit 8 are refused, whereas 2 | 4 is valid and simply matches none
  // of the plugged-in devices.
  EXPECT_EQ(m_manager->GetInstalledDevices(0, &list, nullptr), DMError_InvalidArg);
  EXPECT_EQ(m_manager->GetInstalledDevices(8, &list, nullptr), DMError_InvalidArg);
  ASSERT_EQ(m_manager->GetInstalledDevices(2 | 4, &list, nullptr), S_OK);
  EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(DeviceManager, OpensByTheFriendlyNameOfAFunction) {
  IDevice* device = nullptr;
  EXPECT_EQ(m_manager->OpenDevice(L"", Scanner, &device, nullptr), DMError_InvalidArg);
  // The model is "Second" but the friendly name is "Second (USB)", and a part of the name does not
  // match. Nor does the whole name when it is paired with a function it does not belong to.
  EXPECT_EQ(m_manager->OpenDevice(L"Second", Scanner, &device, nullptr), DMError_DeviceNotFound);
  EXPECT_EQ(m_manager->OpenDevice(L"Second (USB)", Rest, &device, nullptr), DMError_DeviceNotFound);

  ASSERT_EQ(m_manager->OpenDevice(L"sECOND (usb)", Scanner, &device, nullptr), S_OK);
  EXPECT_EQ(device->GetSerialNumber(), L"SN02");
  EXPECT_EQ(m_manager->CloseDevice(device), S_OK);
  EXPECT_EQ(m_manager->CloseDevice(device), DMError_InvalidArg);
}

TEST_F(DeviceManager, OpensBySerialNumberPrinterPortOrAsTheFirstWithAFunction) {
  EXPECT_EQ(Open(L"sn02").GetSerialNumber(), L"SN02");
  EXPECT_EQ(Open(L"USB001").GetSerialNumber(), L"SN01");
  EXPECT_EQ(Open(L"USB002").GetSerialNumber(), L"SN02");
  // This word picks the first device with a function: the keyboard stands earlier in the tree but
  // is passed over for SN01.
  EXPECT_EQ(Open(L"mydut").GetSerialNumber(), L"SN01");

  // Port names are compared with their case, unlike serial numbers: "USB001" was found above, and
  // "usb001" is not.
  EXPECT_EQ(TryOpen(L"usb001"), DMError_DeviceNotFound);
  EXPECT_EQ(TryOpen(L"USB003"), DMError_DeviceNotFound);
  // The hub is found by its serial number and then refused, which gives a different error from
  // finding nothing.
  EXPECT_EQ(TryOpen(L"HUB01"), DMError_InvalidArg);
  EXPECT_EQ(TryOpen(L""), DMError_InvalidArg);

  IDevice* device = nullptr;
  EXPECT_EQ(m_manager->OpenDevice(L"SN01", ConnectionType::Network, &device, nullptr),
            DMError_DeviceNotFound);
  // Network is a valid type that has no such device here, while the value 3 is not accepted as a
  // type at all.
  EXPECT_EQ(m_manager->OpenDevice(L"SN01", ConnectionType(3), &device, nullptr), DMError_InvalidArg);
}

TEST_F(DeviceManager, TranslatesBetweenNames) {
  std::wstring name = L"unchanged";
  // SN02 has no REST function, yet this counts as success and leaves the name alone. An unknown
  // friendly name is an error and leaves it alone too.
  EXPECT_EQ(m_manager->GetFriendlyNameFromSerialNumber(L"SN02", ConnectionType::USB, Rest, name), S_OK);
  EXPECT_EQ(m_manager->GetDisplayNameFromFriendlyName(L"Third", Scanner, name), DMError_DeviceNotFound);
  EXPECT_EQ(name, L"unchanged");

  EXPECT_EQ(m_manager->GetFriendlyNameFromSerialNumber(L"SN02", ConnectionType::USB, Scanner, name), S_OK);
  EXPECT_EQ(name, L"Second (USB)");
  EXPECT_EQ(m_manager->GetDisplayNameFromFriendlyName(L"Second (USB)", Scanner, name), S_OK);
  EXPECT_EQ(name, L"Second");
}

TEST_F(DeviceManager, PassesOnWhyTheTreeCannotBeListed) {
  // Every listing fails while this object lives. The callers must see the reason and not
  // DMError_DeviceNotFound, which would claim that the tree had been searched.
  const auto failing = SIM_FAIL(nullptr, SetupDiGetClassDevsW, INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
  IDevice* device = nullptr;
  EXPECT_EQ(m_manager->OpenDevice(L"Second (USB)", Scanner, &device, nullptr), DMError_AccessDenied);
  EXPECT_EQ(TryOpen(L"SN01"), DMError_AccessDenied);
  EXPECT_EQ(TryOpen(L"USB001"), DMError_AccessDenied);
}

TEST_F(DeviceManager, StopsAtWhicheverReportCancelsIt) {
  using Opener = std::function<HRESULT(IDevice**, RkUtils::IProgressSink*)>;
  const Opener openers[] = {
      [&](auto device, auto sink) { return m_manager->OpenDevice(L"Second (USB)", Scanner, device, sink); },
      [&](auto device, auto sink) {
        return m_manager->OpenDevice(L"SN01", ConnectionType::USB, device, sink);
      },
  };
  for (const Opener& open : openers) {
    // A warm cache makes every run report alike.
    m_manager->RefreshDeviceCache(nullptr);
    IDevice* device = nullptr;
    // This run is never cancelled and so records how many reports there are. The loop below then
    // cancels a new run at each index but the last: with five codes, at 0 to 3.
    CCancelAt never(SIZE_MAX);
    ASSERT_EQ(open(&device, &never), S_OK);
    EXPECT_EQ(never.codes.front(), ProgressStatus::kOpeningDevice);
    EXPECT_THAT(never.codes, testing::Contains(ProgressStatus::kRefreshingDevice));

    // The very last report only says that the work is complete.
    for (size_t report = 0; report + 1 < never.codes.size(); ++report) {
      CCancelAt cancel(report);
      device = nullptr;
      ASSERT_EQ(open(&device, &cancel), Error_Cancelled) << "at report " << report;
      // A cancelled opening must not hand out a device, even if it was stopped late.
      ASSERT_EQ(device, nullptr);
    }
  }
}

}  // namespace
}  // namespace RkDeviceManager
