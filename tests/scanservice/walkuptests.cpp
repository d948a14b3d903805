#include <thread>

#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/utils/stringutils.h"
#include "iostack/ihttpclient.h"
#include "scanservice/iwalkupscan.h"
#include "sim/scanner/xmltext.h"
#include "tests/scanservice/scanfixture.h"

namespace {

using namespace RkDeviceModel;
using Event = WalkupEventType;
using RkUtils::CStringUtils;
using Sim::Trouble;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

constexpr char kCapsPath[] = "/WalkupScanToComp/WalkupScanToCompCaps";
constexpr char kEventPath[] = "/WalkupScanToComp/WalkupScanToCompEvent";
constexpr uint32_t kLongWaitMs = 200000;

// The result, the flag and the type that an event query gives.
using Answer = std::tuple<HRESULT, bool, Event>;
constexpr Answer kNothing{S_OK, false, Event::None};
constexpr Answer kScanRequested{S_OK, true, Event::ScanRequested};

class WalkupTest : public Support::ScanServiceTest {
protected:
  explicit WalkupTest(Sim::WalkupGeneration generation) : ScanServiceTest({.walkup = generation}) {}

  void SetUp() override { Reconnect(); }

  void Reconnect() {
    m_walkup.reset();
    ASSERT_EQ(Connect(), S_OK);
    ASSERT_EQ(m_service->CreateWalkupScanInterface(m_walkup.put()), S_OK);
  }

  static std::string OwnName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    return name + std::string(" (USB)");
  }

  bool IsSubscribed() {
    bool subscribed = false;
    EXPECT_EQ(m_walkup->IsSubscribed(&subscribed, nullptr), S_OK);
    return subscribed;
  }

  Answer Ask(HRESULT (IWalkupScan::*query)(bool*, Event*) = &IWalkupScan::IsNewScanEventReceived) {
    Answer answer{S_OK, true, Event::ScanPagesComplete};
    auto& [hr, received, type] = answer;
    hr = ((*m_walkup).*query)(&received, &type);
    return answer;
  }

  Answer Wait(uint32_t timeout) {
    Answer answer{S_OK, true, Event::ScanPagesComplete};
    auto& [hr, received, type] = answer;
    hr = m_walkup->WaitForScanEvent(&received, timeout, &type, nullptr);
    return answer;
  }

  Sim::CPanel& m_panel = m_scanner.Panel();
  RefPtr<IWalkupScan> m_walkup;
};

class Walkup : public WalkupTest, public testing::WithParamInterface<Sim::WalkupGeneration> {
protected:
  Walkup() : WalkupTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Generation, Walkup,
                         testing::Values(Sim::WalkupGeneration::First, Sim::WalkupGeneration::Second),
                         [](const auto& info) { return info.index == 0 ? "First" : "Second"; });

class SecondGenerationWalkup : public WalkupTest {
protected:
  SecondGenerationWalkup() : WalkupTest(Sim::WalkupGeneration::Second) {}
};

class FirstGenerationWalkup : public WalkupTest {
protected:
  FirstGenerationWalkup() : WalkupTest(Sim::WalkupGeneration::First) {}
};

TEST_P(Walkup, RegistersThisComputerAndRemovesItAgain) {
  EXPECT_FALSE(IsSubscribed());
  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), E_VKS_NOT_SUBSCRIBED);
  EXPECT_EQ(Ask(), Answer(E_VKS_NOT_SUBSCRIBED, false, Event::None));
  EXPECT_EQ(Count("DELETE"), 0u);

  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  const std::string path = m_panel.ListPath() + "/1";
  EXPECT_THAT(m_panel.Destinations(), ElementsAre(FieldsAre(OwnName(), OwnName(), "USB", path, testing::_)));

  m_device.channel.ClearRequests();
  WalkupScanClientInfo info;
  EXPECT_EQ(m_walkup->GetSubscriptionInfo(info, nullptr), S_OK);
  EXPECT_EQ(info.ResourceURI, CStringUtils::Widen(path, CP_UTF8));
  EXPECT_THAT(m_device.channel.Requests(), IsEmpty());

  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), S_OK);
  EXPECT_THAT(m_panel.Destinations(), IsEmpty());
  EXPECT_FALSE(IsSubscribed());
}

TEST_P(Walkup, AdoptsOnlyARegistrationWithItsOwnNameAndLink) {
  m_panel.Register({.name = OwnName(), .linkType = "Network"});
  m_panel.Register({.name = OwnName() + "2", .linkType = "USB"});
  EXPECT_FALSE(IsSubscribed());

  const std::string leftBehind = m_panel.Register({.name = OwnName(), .linkType = "USB"});
  EXPECT_TRUE(IsSubscribed());
  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), S_OK);
  EXPECT_EQ(Count("DELETE", leftBehind), 1u);
  EXPECT_EQ(m_panel.Destinations().size(), 2u);
}

TEST_P(Walkup, APressIsNewOnceAndBringsItsSettings) {
  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  EXPECT_EQ(Ask(), kNothing);

  m_panel.PressScanButton({.shortcut = "EmailPDF", .plex = "Duplex"});
  EXPECT_EQ(Ask(&IWalkupScan::IsScanEventReceived), kScanRequested);
  EXPECT_EQ(Ask(), kScanRequested);
  EXPECT_EQ(Ask(), kNothing);
  EXPECT_EQ(Ask(&IWalkupScan::IsScanEventReceived), kScanRequested);

  WalkupScanSettings settings;
  EXPECT_EQ(m_walkup->GetWalkupScanSettings(settings, nullptr), S_OK);
  EXPECT_THAT(settings, FieldsAre(L"EmailPDF", Plex::Duplex));

  m_panel.Register({.name = "Another computer"});
  m_panel.PressScanButton();
  EXPECT_EQ(Ask(), kNothing);
}

TEST_P(Walkup, ListsAndCountsTheDestinations) {
  const auto wide = [](const std::string& text) { return CStringUtils::Widen(text, CP_UTF8); };
  const std::wstring first =
      wide(m_panel.Register({"A", "a.example", "USB", {}, {{"SaveJPEG", "manualDuplex"}}}));
  const std::wstring second = wide(m_panel.Register({"B", "b.example", "Radio", {}, {{"Other", "Triplex"}}}));
  const std::wstring third = wide(m_panel.Register({"C", "c.example", "Network"}));

  WalkupScanClientList list{.Clients = {{}}, .NumLocalDestinations = 9};
  EXPECT_EQ(m_walkup->GetWalkupScanClients(list, nullptr), S_OK);
  const std::vector<WalkupScanClientInfo> expected = {
      {first, L"A", L"a.example", LinkType::USB, {L"SaveJPEG", Plex::ManualDuplex}},
      {second, L"B", L"b.example", LinkType::Network, {L"Other", Plex::None}},
      {third, L"C", L"c.example", LinkType::Network, {}}};
  EXPECT_THAT(list, FieldsAre(expected, 1u, 2u, Sim::CPanel::kMaxNetworkDestinations));
}

TEST_P(Walkup, AWaitEndsWithAPressOrWithItsTime) {
  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  EXPECT_EQ(Wait(2000), Answer(E_VKS_WAIT_FOR_EVENT_TIMEOUT, false, Event::None));

  // The subscription can be asked about while another thread waits.
  m_device.channel.ClearRequests();
  const std::jthread user([this] {
    EXPECT_TRUE(m_device.channel.WaitForRequests(1));
    EXPECT_TRUE(IsSubscribed());
    m_panel.PressScanButton();
  });
  EXPECT_EQ(Wait(kLongWaitMs), kScanRequested);
  EXPECT_EQ(Ask(), kNothing);
}

TEST_F(FirstGenerationWalkup, HasNoCapabilitiesAndNoEventDocument) {
  WalkupScanCapsInfo caps{1, true, 1};
  EXPECT_EQ(m_walkup->GetWalkupScanCaps(caps, nullptr), S_OK);
  EXPECT_EQ(caps, WalkupScanCapsInfo{});

  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  m_panel.PressScanButton({.event = "HostSelected"});
  EXPECT_EQ(Ask(), kScanRequested);
  EXPECT_EQ(Count("GET", kEventPath), 0u);
}

TEST_F(FirstGenerationWalkup, AMalformedListIsAFailure) {
  m_scanner.Answer("GET", m_panel.ListPath(),
                   Sim::Xml::Document("wus:WalkupScanDestinations",
                                      "<MaxNetworkDestinations>3x</MaxNetworkDestinations>"));
  bool subscribed = false;
  WalkupScanClientList list;
  WalkupScanClientInfo info;
  WalkupScanSettings settings;
  EXPECT_EQ(m_walkup->GetWalkupScanClients(list, nullptr), E_FAIL);
  EXPECT_EQ(m_walkup->IsSubscribed(&subscribed, nullptr), E_FAIL);
  EXPECT_EQ(m_walkup->GetSubscriptionInfo(info, nullptr), E_FAIL);
  EXPECT_EQ(m_walkup->GetWalkupScanSettings(settings, nullptr), E_FAIL);
  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), E_FAIL);
  for (const Answer& answer : {Ask(), Ask(&IWalkupScan::IsScanEventReceived), Wait(0)}) {
    EXPECT_EQ(answer, Answer(E_FAIL, false, Event::None));
  }
}

TEST_F(SecondGenerationWalkup, AbsentCapabilitiesAreZeroAndMalformedOnesAFailure) {
  WalkupScanCapsInfo caps;
  EXPECT_EQ(m_walkup->GetWalkupScanCaps(caps, nullptr), S_OK);
  EXPECT_THAT(caps, FieldsAre(Sim::CPanel::kMaxNetworkDestinations, true, Sim::CPanel::kUserActionSeconds));

  for (const auto& [elements, result] :
       {std::pair("<UserActionTimeout/>", S_OK),
        {"<MaxNetworkDestinations>4294967297</MaxNetworkDestinations>", E_FAIL}}) {
    m_scanner.Answer("GET", kCapsPath, Sim::Xml::Document("wus2:WalkupScanToCompCaps", elements), 1);
    Reconnect();
    EXPECT_EQ(m_walkup->GetWalkupScanCaps(caps, nullptr), result) << elements;
    EXPECT_EQ(caps, WalkupScanCapsInfo{});
    EXPECT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  }
}

TEST_F(SecondGenerationWalkup, TellsTheKindsOfEventApart) {
  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  const std::pair<const char*, Answer> rows[] = {
      {"HostSelected", {S_OK, false, Event::HostSelected}},
      {"ScanNewPageRequested", {S_OK, true, Event::ScanNewPageRequested}},
      {"ScanPagesComplete", {S_OK, true, Event::ScanPagesComplete}},
      {"Unheard", kNothing}};
  for (const auto& [event, answer] : rows) {
    m_panel.PressScanButton({.event = event});
    EXPECT_EQ(Ask(), answer) << event;
  }
}

TEST_F(SecondGenerationWalkup, AWaitGoesOnAfterTheComputerWasSelected) {
  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  m_panel.PressScanButton({.event = "HostSelected"});
  m_device.channel.Strike({.targetPrefix = kEventPath},
                          Trouble::Call([this] { m_panel.PressScanButton(); }, 1));
  EXPECT_EQ(Wait(kLongWaitMs), kScanRequested);
  EXPECT_EQ(Count("GET", kEventPath), 2u);
}

TEST_F(SecondGenerationWalkup, APressIsNotLostWhenItsKindCannotBeRead) {
  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  m_panel.PressScanButton();
  m_device.channel.Strike({.targetPrefix = kEventPath}, Trouble::Status(500));
  m_scanner.Answer("GET", kEventPath, Sim::Xml::Document("wus2:WalkupScanToCompEvent", ""), 1);

  EXPECT_EQ(Wait(kLongWaitMs), Answer(E_FAIL, false, Event::None));
  EXPECT_EQ(Ask(), Answer(E_POINTER, false, Event::None));
  EXPECT_EQ(Ask(), kScanRequested);
}

TEST_F(SecondGenerationWalkup, ARefusedSubscriptionIsNone) {
  m_scanner.Answer("POST", m_panel.ListPath(), {.status = 409}, 1);
  EXPECT_EQ(m_walkup->Subscribe(nullptr), RkIOStack::MakeHTTPStatusResult(409));
  m_scanner.Answer("POST", m_panel.ListPath(), {.status = 201}, 1);
  EXPECT_EQ(m_walkup->Subscribe(nullptr), E_SM_INFORMATIONNOTSUPPLIED);
  EXPECT_FALSE(IsSubscribed());
}

TEST_F(SecondGenerationWalkup, AFailedRemovalKeepsTheSubscription) {
  struct CCancelling : RkUtils::IProgressSink {
    bool OnProgress(double, uint32_t, va_list) override { return false; }
  } cancelling;

  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  m_device.channel.Strike({.method = "DELETE"}, Trouble::Status(404));
  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), RkIOStack::MakeHTTPStatusResult(404));
  m_device.channel.Strike({.method = "DELETE"}, Trouble::Silent());
  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), E_FAIL);
  EXPECT_EQ(m_walkup->Unsubscribe(&cancelling), E_ABORT);
  EXPECT_TRUE(IsSubscribed());
}

TEST_F(SecondGenerationWalkup, ARemovalReadsItsStatusBeforeAnotherRequestReplacesIt) {
  ASSERT_EQ(m_walkup->Subscribe(nullptr), S_OK);
  m_device.channel.Strike({.method = "DELETE"}, Trouble::Status(409));
  RkIOStack::IHTTPClient* client = nullptr;
  m_service->GetHTTPClient(&client);

  // The first lock that this thread gives up is the client's. The next time it is free, a rival takes it.
  const DWORD thread = GetCurrentThreadId();
  CRITICAL_SECTION* exchangeLock = nullptr;
  bool rivalRan = false;
  const auto rival = SIM_REDIRECT(nullptr, LeaveCriticalSection, [&](auto real, CRITICAL_SECTION* section) {
    const bool lastHold = section->RecursionCount == 1;
    real(section);
    if (GetCurrentThreadId() != thread) return;
    if (!exchangeLock) {
      exchangeLock = section;
    } else if (section == exchangeLock && lastHold && !std::exchange(rivalRan, true)) {
      client->Navigate(L"/Scan/Status", RkIOStack::HTTPRequestMethod::Get, nullptr);
    }
  });
  client->LockExchange();
  client->UnlockExchange();

  EXPECT_EQ(m_walkup->Unsubscribe(nullptr), RkIOStack::MakeHTTPStatusResult(409));
  EXPECT_TRUE(rivalRan);
}

TEST_F(SecondGenerationWalkup, ASessionOnlyRaisesTimeOutsUntilTheObjectGoes) {
  auto& connection = Connection();
  const auto timeouts = [&] {
    return std::vector{connection.GetOpenTimeout(), connection.GetReadTimeout(),
                       connection.GetWriteTimeout()};
  };
  ASSERT_EQ(m_walkup->OpenSession(0, 20000, 100, nullptr), S_OK);
  EXPECT_TRUE(connection.IsOpen());
  EXPECT_EQ(m_walkup->CloseSession(), S_OK);
  EXPECT_FALSE(connection.IsOpen());
  EXPECT_THAT(timeouts(), ElementsAre(0, 20000, 8000));

  m_walkup.reset();
  EXPECT_THAT(timeouts(), ElementsAre(0, 8000, 8000));
}

}  // namespace
