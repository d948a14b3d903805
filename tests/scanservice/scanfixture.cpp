#include "tests/scanservice/scanfixture.h"

#include <algorithm>

#include "sim/scanner/xmltext.h"

namespace Support {

using namespace RkDeviceModel;
using Sim::Xml::Element;

HRESULT ScanServiceTest::Connect(RkUtils::IProgressSink* progress) {
  m_service.reset();
  if (!g_bScanServiceRegistered) return E_FAIL;

  RefPtr<IServiceModelBase> service;
  const HRESULT hr = m_factory->CreateServiceAccess(
      ServiceType::Scan, RkDeviceManager::DeviceFunctionType::Scanner,
      m_device.description.friendlyName.c_str(), progress, service.put(), false);
  return FAILED(hr) ? hr : service->QueryInterface(m_service.put());
}

RkIOStack::IDeviceConnection& ScanServiceTest::Connection() const {
  RkIOStack::IHTTPClient* client = nullptr;
  m_service->GetHTTPClient(&client);
  return *client->GetDeviceConnection();
}

std::vector<Sim::Request> ScanServiceTest::RequestsOf(std::string_view method,
                                                      std::string_view pathPrefix) const {
  std::vector<Sim::Request> requests = m_device.channel.Requests();
  std::erase_if(requests, [&](const Sim::Request& request) {
    return request.method != method || !request.target.starts_with(pathPrefix);
  });
  return requests;
}

void ScanJobTest::SetUp() {
  ASSERT_EQ(Connect(), S_OK);
  RefPtr<IScanJobFactory> factory;
  ASSERT_EQ(m_service->GetJobFactory(factory.put()), S_OK);
  ASSERT_EQ(factory->CreateScanJob(m_job.put()), S_OK);
  Use(kSmallPage);
}

void ScanJobTest::Use(Sim::Settings settings, Sim::Source source) {
  settings.source = source;
  m_settings = settings;
  m_job->set_InputSourceType(source == Sim::Source::Platen ? InputSource::Platen : InputSource::Adf);
  m_job->set_AdfOptions(source == Sim::Source::Duplex, settings.singleSheet);
  m_job->set_XResolution(settings.xResolution);
  m_job->set_YResolution(settings.yResolution);
  m_job->set_XStart(settings.left);
  m_job->set_YStart(settings.top);
  m_job->set_Width(settings.width);
  m_job->set_Height(settings.height);
  m_job->set_Format(settings.jpeg ? ScanFormat::Jpeg : ScanFormat::Raw);
  m_job->set_ColorSpace(settings.mode == Sim::Mode::Grey ? ColorSpace::Gray : ColorSpace::Color);
  m_job->set_BitDepth(BitDepth::Eight);
  m_job->set_ToneMapThreshold(settings.threshold);
}

ScanJobTest::Page ScanJobTest::Read(size_t limit) {
  // A size that divides neither a line nor a buffer of the transfer.
  Sim::Bytes piece(50021);
  Page page;
  while (page.result == S_OK && page.bytes.size() < limit) {
    uint32_t count = 0;
    page.result = m_job->ReadScan(piece.data(), std::min(piece.size(), limit - page.bytes.size()), &count);
    page.bytes.insert(page.bytes.end(), piece.begin(), piece.begin() + count);
  }
  return page;
}

ScanJobTest::Stopped ScanJobTest::Stop(bool waitForFlush) {
  bool cancelled = false;
  const HRESULT result = m_job->StopScan(&cancelled, waitForFlush);
  return {result, cancelled};
}

Sim::Bytes ScanJobTest::ScanPage() {
  EXPECT_EQ(m_job->StartScan(), S_OK);
  const Page page = Read();
  EXPECT_EQ(page.result, S_FALSE);
  EXPECT_EQ(Stop(), (Stopped{S_OK, false}));
  return page.bytes;
}

void ScanJobTest::AnswerJob(const Sim::Response& document, size_t times, size_t ahead) {
  const std::string path = Sim::kJobListPath + ("/" + std::to_string(Count("POST") + ahead));
  m_scanner.Answer("GET", path, document, times);
}

void ScanJobTest::StartOver() {
  m_device.channel.ClearTrouble();
  m_scanner.Recover();
  m_job->SetCancel(false);
  m_job->AbortScan();
}

Sim::Response StatusDocument(std::string_view scannerState, std::string_view adfState) {
  return Sim::Xml::Document("scan:ScanStatus",
                            Element("scan:ScannerState", scannerState) +
                                (adfState.empty() ? "" : Element("scan:AdfState", adfState)));
}

Sim::Response JobDocument(std::string_view jobState, std::string_view pages) {
  return Sim::Xml::Document("jobs:Job",
                            Element("jobs:JobUrl", "/Jobs/JobList/1") + Element("jobs:JobCategory", "Scan") +
                                Element("jobs:JobState", jobState) + Element("jobs:JobStateUpdate", "1-1") +
                                Element("scan:ScanJob", pages));
}

std::string PreScanPage(std::string_view pageState, std::string_view more, uint32_t number) {
  return Element("scan:PreScanPage", Element("scan:PageNumber", number) +
                                         Element("scan:PageState", pageState) + std::string(more));
}

std::string PostScanPage(std::string_view pageState, std::string_view more, uint32_t number) {
  return Element("scan:PostScanPage", Element("scan:PageNumber", number) +
                                          Element("scan:PageState", pageState) + std::string(more));
}

}  // namespace Support
