/*
 * Surrounds each test with one start and one stop of the library and gives it a simulated tree,
 * which as a member exists before the start and outlives the stop.
 */
#pragma once

#include <gmock/gmock.h>

#include "devicemanager/idevicemanager.h"
#include "sim/devicetree/usbdevices.h"
#include "sim/system/importredirect.h"

namespace RkDeviceManager {

// An empty device tree and an open manager.
class DeviceFixture : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(InitDeviceManagerLib(), S_OK);
    ASSERT_EQ(OpenDeviceManager(&m_manager), S_OK);
  }

  void TearDown() override {
    // This last stop also closes m_manager, so no device set may stay open after it.
    EXPECT_EQ(TermDeviceManagerLib(), S_OK);
    EXPECT_EQ(m_tree.OpenSetCount(), 0u);
  }

  HRESULT TryOpen(const wchar_t* id, IDevice** device = nullptr) {
    IDevice* ignored = nullptr;
    return m_manager->OpenDevice(id, ConnectionType::USB, device ? device : &ignored, nullptr);
  }

  IDevice& Open(const wchar_t* id = L"SN01") {
    IDevice* device = nullptr;
    // ASSERT macros need a void function, hence the exception.
    if (TryOpen(id, &device) != S_OK) throw std::runtime_error("The device did not open.");
    return *device;
  }

  Sim::CDeviceTree m_tree;
  IDeviceManager* m_manager = nullptr;
};

}  // namespace RkDeviceManager
