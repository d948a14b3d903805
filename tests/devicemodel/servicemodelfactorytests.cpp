/*
 * Checks how the service model factory finds a device, creates the registered service on it and
 * cleans up after a failure or a cancellation. A fake service and its factory go into the
 * process-wide registry, and a simulated USB scanner goes into the device tree.
 * CreateServiceAccess then joins the two. Because the registry outlives each test, TearDown puts
 * back a factory whose services initialise successfully. The count of live services shows whether
 * any was left behind.
 */
#include <atomic>
#include <thread>

#include "devicemodel/servicemodel/servicemodelfactory.h"
#include "devicemodel/servicemodel/serviceregistry.h"
#include "devicemodel/servicemodelerrors.h"
#include "sim/devicetree/usbdevices.h"
#include "tests/devicemodel/devicetest.h"
#include "tests/support/logcapture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using RkDeviceManager::DeviceFunctionType;
using RkDeviceManager::IDevice;

constexpr ServiceType kTestService{100};
constexpr ServiceType kNoSuchService{101};

// Atomic because one test creates and destroys services on three threads.
std::atomic<int> g_liveServices = 0;

// Keeps the device it is given and returns the chosen result from Initialize. The calls that these
// tests do not need return E_NOTIMPL.
class CService : public IDisposableImpl, public IServiceModelBase {
public:
  explicit CService(HRESULT initializeResult) : m_initializeResult(initializeResult) { ++g_liveServices; }
  ~CService() override { --g_liveServices; }

  HRESULT Initialize(IDevice* device, RkUtils::IProgressSink*, FunctionTypeList) override {
    // A plain pointer that does not keep the device alive, set even when the result is a failure.
    m_device = device;
    return m_initializeResult;
  }
  HRESULT GetDevice(IDevice** device) override {
    *device = m_device;
    return S_OK;
  }
  HRESULT OpenSession(RkUtils::IProgressSink*, uint32_t) override { return E_NOTIMPL; }
  HRESULT CloseSession() override { return E_NOTIMPL; }
  HRESULT GetHTTPClient(RkIOStack::IHTTPClient**) override { return E_NOTIMPL; }
  HRESULT GetFriendlyName(std::wstring&) override { return E_NOTIMPL; }
  HRESULT GetFunctionTypes(FunctionTypeList&) override { return E_NOTIMPL; }
  HRESULT PurgeXmlFileCache() override { return E_NOTIMPL; }

private:
  const HRESULT m_initializeResult;
  IDevice* m_device = nullptr;
};

class CServiceFactory : public IDisposableImpl, public IServiceFactory {
public:
  explicit CServiceFactory(HRESULT initializeResult = S_OK) : m_initializeResult(initializeResult) {}
  HRESULT CreateService(IServiceModelBase** service) override {
    // QueryInterface adds the caller's reference before the temporary one goes, which leaves the
    // caller as sole owner.
    return MakeRef<CService>(m_initializeResult)->QueryInterface(service);
  }

private:
  const HRESULT m_initializeResult;
};

// Registering again replaces the previous factory, which is how a test chooses what Initialize
// will return.
HRESULT Register(HRESULT initializeResult) {
  return CServiceRegistry::Instance().RegisterServiceFactory(
      kTestService, MakeRef<CServiceFactory>(initializeResult).get());
}

// As the scan service does it: before main, and perhaps before the library's own files are initialised.
const HRESULT g_registeredAtStartUp = Register(S_OK);

class ServiceModelFactory : public testing::Test {
protected:
  ServiceModelFactory() { Sim::PlugIn(m_tree, {.friendlyName = L"Scanner", .serialNumber = L"SN42"}); }
  void TearDown() override {
    // Comes first, because the services must be gone before the factory is released.
    EXPECT_EQ(g_liveServices, 0);
    m_factory.reset();
    // The library already reports itself as not initialised, so releasing the factory has shut it
    // down.
    EXPECT_EQ(RkDeviceManager::TermDeviceManagerLib(), DMError_NotInitialized);
    Register(S_OK);
  }

  // The final false is the service access flag, which the first test reads back from the device.
  HRESULT Create(ServiceType type, const wchar_t* name, RkUtils::IProgressSink* progress = nullptr) {
    return m_factory->CreateServiceAccess(type, DeviceFunctionType::Scanner, name, progress, &m_service,
                                          false);
  }

  Sim::CDeviceTree m_tree;
  RefPtr<IServiceModelFactory> m_factory = MakeRef<CServiceModelFactory>();
  // Not a RefPtr: a service created through it is given back with DestroyServiceAccess.
  IServiceModelBase* m_service = nullptr;
};

TEST_F(ServiceModelFactory, CreatesAServiceOnTheDeviceWithThatNameOrSerialNumber) {
  ASSERT_EQ(g_registeredAtStartUp, S_OK);
  // Covers both overloads, by name with the flag off and by serial number with it on.
  for (const bool byId : {false, true}) {
    ASSERT_EQ(
        byId ? m_factory->CreateServiceAccess(kTestService, L"SN42", RkDeviceManager::ConnectionType::USB,
                                              nullptr, &m_service, true)
             : Create(kTestService, L"Scanner"),
        S_OK);
    IDevice* device = nullptr;
    m_service->GetDevice(&device);
    EXPECT_EQ(device->GetSerialNumber(), L"SN42");
    EXPECT_EQ(device->GetServiceAccessFlag(), byId);
    EXPECT_EQ(m_factory->DestroyServiceAccess(m_service), S_OK);
  }
}

TEST_F(ServiceModelFactory, AFailureHandsOutNothingAndClosesTheDevice) {
  const CLogCapture log(RkLogging::LogFlag::kEntry);
  // The three calls fail ever later: no such device, then a device but no such service, then a
  // service that fails to initialise.
  EXPECT_EQ(Create(kTestService, L"Toaster"), E_SM_DEVICENOTFOUND);
  EXPECT_EQ(Create(kNoSuchService, L"Scanner"), E_SM_SERVICENOTREGISTERED);
  Register(E_SM_NOCONNECTION);
  EXPECT_EQ(Create(kTestService, L"Scanner"), E_SM_NOCONNECTION);
  EXPECT_EQ(m_service, nullptr);

  const std::string entered = log.Text();
  constexpr char kClose[] = "CDeviceManager::CloseDevice";
  // First and last position differ only if the name was logged at least twice, once for each
  // failure after the device was found. With no entry at all both would be npos, and the check
  // would fail.
  EXPECT_LT(entered.find(kClose), entered.rfind(kClose));
}

TEST_F(ServiceModelFactory, CanBeCancelledAfterEitherStep) {
  // Stops between the two steps and after both. TearDown also checks that no service survives.
  for (const double stopAt : {50.0, 100.0}) {
    CCancelWhen cancel([&](double percent) { return percent >= stopAt; });
    EXPECT_EQ(Create(kTestService, L"Scanner", &cancel), Error_Cancelled);
    EXPECT_EQ(m_service, nullptr);
  }
}

TEST_F(ServiceModelFactory, FactoriesOnSeveralThreadsEnterTheDeviceManagerOneAtATime) {
  // Each report comes from inside the device manager, until the device has been opened at 50 percent.
  std::atomic<int> inside = 0;
  const auto work = [&] {
    CCancelWhen watch([&](double percent) {
      // From here on the threads may overlap, so these reports are not counted.
      if (percent >= 50) return false;
      // A second thread inside at the same time would make this 2. The yield below gives it the
      // chance to enter.
      EXPECT_EQ(++inside, 1);
      std::this_thread::yield();
      --inside;
      return false;
    });
    for (int round = 0; round < 20; ++round) {
      // A new factory each round shows that the lock is shared between factories and not held by
      // one of them.
      const auto factory = MakeRef<CServiceModelFactory>();
      RefPtr<IServiceModelBase> service;
      EXPECT_EQ(factory->CreateServiceAccess(kTestService, DeviceFunctionType::Scanner, L"Scanner", &watch,
                                             service.put(), false),
                S_OK);
    }
  };
  // The array's destructor joins the threads, so they finish before work and inside go out of
  // scope.
  const std::jthread threads[] = {std::jthread(work), std::jthread(work), std::jthread(work)};
}

TEST(ServiceRegistry, ASecondFactoryReplacesAndReleasesTheFirst) {
  CServiceRegistry& registry = CServiceRegistry::Instance();
  IServiceFactory* first = nullptr;
  // Relies on the registration made at start-up or renewed by TearDown, and receives a reference
  // of its own.
  ASSERT_EQ(registry.GetServiceFactory(kTestService, &first), S_OK);
  EXPECT_EQ(registry.RegisterServiceFactory(kTestService, nullptr), E_INVALIDARG);
  EXPECT_EQ(Register(S_OK), S_OK);
  // The registry has dropped its reference, so this one is the last.
  EXPECT_EQ(first->Release(), 0u);
}

}  // namespace
}  // namespace Support
