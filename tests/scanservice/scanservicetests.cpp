#include "scanservice/scanservice.h"
#include "tests/scanservice/scanfixture.h"

namespace Support {
namespace {

using namespace RkDeviceModel;
using RkDeviceManager::DeviceFunctionType;

// Gives up as soon as the scanner has been asked for anything.
struct CancelAfterRequest : RkUtils::IProgressSink {
  explicit CancelAfterRequest(const Sim::CChannel& channel) : channel(channel) {}
  bool OnProgress(double, uint32_t, va_list) override { return channel.Requests().empty(); }

  const Sim::CChannel& channel;
};

TEST_F(ScanServiceTest, DiscoversTheDeviceAndLeavesItClosed) {
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(Count("GET"), 1u);
  EXPECT_EQ(Count("GET", Sim::kDiscoveryTreePath), 1u);
  EXPECT_FALSE(Connection().IsOpen());

  std::wstring name;
  EXPECT_EQ(m_service->GetFriendlyName(name), S_OK);
  EXPECT_EQ(name, m_device.description.friendlyName);
  FunctionTypeList types;
  EXPECT_EQ(m_service->GetFunctionTypes(types), S_OK);
  EXPECT_THAT(types, testing::ElementsAre(DeviceFunctionType::Scanner));
}

TEST_F(ScanServiceTest, KeepsTheDeviceOpenWhileASessionOrAJobLives) {
  ASSERT_EQ(Connect(), S_OK);
  RefPtr<IScanJobFactory> factory;
  RefPtr<IScanJob> job;
  ASSERT_EQ(m_service->GetJobFactory(factory.put()), S_OK);
  ASSERT_EQ(m_service->OpenSession(nullptr, 0), S_OK);
  ASSERT_EQ(factory->CreateScanJob(job.put()), S_OK);

  EXPECT_EQ(m_service->CloseSession(), S_OK);
  EXPECT_TRUE(Connection().IsOpen());
  job.reset();
  EXPECT_FALSE(Connection().IsOpen());
}

TEST_F(ScanServiceTest, FreesTheDeviceOfASessionThatWasLeftOpen) {
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_EQ(m_service->OpenSession(nullptr, 0), S_OK);
  EXPECT_EQ(Connect(), S_OK);
}

TEST_F(ScanServiceTest, AJobReadsTheDiscoveryTreeAgainOnlyAfterAPurge) {
  ASSERT_EQ(Connect(), S_OK);
  RefPtr<IScanJobFactory> factory;
  RefPtr<IScanJob> job;
  ASSERT_EQ(m_service->GetJobFactory(factory.put()), S_OK);
  ASSERT_EQ(factory->CreateScanJob(job.put()), S_OK);
  EXPECT_EQ(Count("GET", Sim::kDiscoveryTreePath), 1u);

  ASSERT_EQ(m_service->PurgeXmlFileCache(), S_OK);
  m_scanner.Answer("GET", Sim::kDiscoveryTreePath, {401});
  EXPECT_EQ(factory->CreateScanJob(job.put()), E_ACCESSDENIED);
  EXPECT_FALSE(job);
  EXPECT_FALSE(Connection().IsOpen());
}

TEST_F(ScanServiceTest, AFailedInitialisationHoldsNothing) {
  ASSERT_EQ(Connect(), S_OK);
  RkDeviceManager::IDevice* device = nullptr;
  ASSERT_EQ(m_service->GetDevice(&device), S_OK);

  const auto service = MakeRef<CScanService>();
  CancelAfterRequest cancelled(m_device.channel);
  EXPECT_EQ(service->Initialize(device, &cancelled, {}), Error_Cancelled);
  EXPECT_EQ(service->Initialize(nullptr, nullptr, {}), E_INVALIDARG);
  EXPECT_EQ(service->Initialize(device, nullptr, {DeviceFunctionType::Reserved}), E_SM_FUNCTIONNOTAVAILABLE);
  EXPECT_EQ(Count("GET"), 1u);
  m_scanner.Answer("GET", Sim::kDiscoveryTreePath, {401}, 1);
  EXPECT_EQ(service->Initialize(device, nullptr, {DeviceFunctionType::Scanner}), E_ACCESSDENIED);

  std::wstring name;
  RefPtr<IScanJobFactory> factory;
  RefPtr<IScanCapabilities> capabilities;
  RefPtr<IWalkupScan> walkup;
  EXPECT_EQ(service->GetFriendlyName(name), E_SM_NOTINITIALIZED);
  EXPECT_EQ(service->PurgeXmlFileCache(), E_SM_NOTINITIALIZED);
  EXPECT_EQ(service->OpenSession(nullptr, 0), E_UNEXPECTED);
  EXPECT_EQ(service->GetJobFactory(factory.put()), E_FAIL);
  EXPECT_EQ(service->GetCapabilities(capabilities.put()), E_INVALIDARG);
  EXPECT_EQ(service->CreateWalkupScanInterface(walkup.put()), E_FAIL);
  EXPECT_EQ(m_service->OpenSession(nullptr, 0), S_OK);
}

}  // namespace
}  // namespace Support
