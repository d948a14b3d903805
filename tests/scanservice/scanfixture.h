#pragma once

#include <windows.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devicemodel/servicemodel/servicemodelfactory.h"
#include "foundation/utils/os/comapartment.h"
#include "foundation/utils/refptr.h"
#include "scanservice/iscanservice.h"
#include "sim/pluggedscanner.h"
#include "sim/system/fastclock.h"

namespace Support {

// A simulated scanner on a fast clock, and the real stack above it.
class ScanServiceTest : public testing::Test {
protected:
  explicit ScanServiceTest(Sim::Model model = {}) : m_device(nullptr, std::move(model)) {}

  // Replaces m_service with a new service on the scanner.
  HRESULT Connect(RkUtils::IProgressSink* progress = nullptr);
  RkIOStack::IDeviceConnection& Connection() const;

  std::vector<Sim::Request> RequestsOf(std::string_view method, std::string_view pathPrefix = {}) const;
  size_t Count(std::string_view method, std::string_view pathPrefix = {}) const {
    return RequestsOf(method, pathPrefix).size();
  }

  const RkUtils::CComApartment m_apartment{COINIT_MULTITHREADED};
  Sim::CFastClock m_clock;
  Sim::CPluggedScanner m_device;
  Sim::CScanner& m_scanner = m_device.scanner;
  const RefPtr<RkDeviceModel::IServiceModelFactory> m_factory =
      MakeRef<RkDeviceModel::CServiceModelFactory>();
  RefPtr<RkDeviceModel::IScanService> m_service;
};

// Adds a scan job, set up for a small grey page from the platen.
class ScanJobTest : public ScanServiceTest {
protected:
  static constexpr Sim::Settings kSmallPage = {
      .mode = Sim::Mode::Grey, .xResolution = 75, .yResolution = 75, .width = 600, .height = 600};
  // More than the transfer reads ahead, so it cannot end before the test has read on.
  static constexpr Sim::Settings kLargePage = {.width = 2400, .height = 900};

  struct Page {
    HRESULT result = S_OK;
    Sim::Bytes bytes;
  };

  struct Stopped {
    HRESULT result;
    bool cancelled;

    bool operator==(const Stopped&) const = default;
    friend void PrintTo(const Stopped& stopped, std::ostream* out) {
      *out << std::hex << stopped.result << (stopped.cancelled ? ", cancelled" : "");
    }
  };

  void SetUp() override;

  void Use(Sim::Settings settings, Sim::Source source = Sim::Source::Platen);
  // Reads that many bytes, or until the page ends.
  Page Read(size_t limit = SIZE_MAX);
  Stopped Stop(bool waitForFlush = false);
  // Start, read and stop, all of which must go well.
  Sim::Bytes ScanPage();
  // What the scanner sends for the front side with this number.
  Sim::Bytes Expected(uint32_t side) const { return Sim::Encode({side}, m_settings); }

  // Has the scanner say this of its newest job, or of the next when `ahead` is 1.
  void AnswerJob(const Sim::Response& document, size_t times = Sim::CScanner::kAlways, size_t ahead = 0);
  // Clears the scanner's troubles and gives the job a fresh start, for the next row of a table.
  void StartOver();

  Sim::Settings m_settings;
  RefPtr<RkDeviceModel::IScanJob> m_job;
};

// The pieces of documents that the simulated scanner would not write.
Sim::Response StatusDocument(std::string_view scannerState, std::string_view adfState);
Sim::Response JobDocument(std::string_view jobState, std::string_view pages = {});
std::string PreScanPage(std::string_view pageState, std::string_view more = {}, uint32_t number = 1);
std::string PostScanPage(std::string_view pageState, std::string_view more = {}, uint32_t number = 1);

}  // namespace Support
