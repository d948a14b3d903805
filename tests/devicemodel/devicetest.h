#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "devicemodel/cache/xmldocumentcache.h"
#include "devicemodel/documents/xmldocumentfactoryaggregator.h"
#include "foundation/utils/os/comapartment.h"
#include "sim/channel/channel.h"
#include "sim/scanner/scanner.h"
#include "sim/system/fastclock.h"
#include "tests/support/sandbox.h"

namespace Support {

// Knows the four kinds of document that every service reads.
class CCommonFactories : public RkDeviceModel::CXmlDocumentFactoryAggregator {
public:
  HRESULT Initialize() override;
};

// Asks to stop as soon as the condition, which is given the progress in percent, holds.
class CCancelWhen : public RkUtils::IProgressSink {
public:
  explicit CCancelWhen(std::function<bool(double)> condition) : m_condition(std::move(condition)) {}
  bool OnProgress(double percent, uint32_t, va_list) override { return !m_condition(percent); }

private:
  const std::function<bool(double)> m_condition;
};

// A document on which every call to the DOM fails with E_POINTER.
RefPtr<RkDeviceModel::IXmlDocument> BrokenDocument();

// The driver's data folder, which is a temporary one for the whole process.
const std::wstring& DataFolder();

// The caches of one service, over the real HTTP client and a simulated scanner.
class DeviceTest : public testing::Test {
protected:
  void SetUp() override;

  // Answers every later GET of the path with this text.
  void Serve(const std::string& path, const std::string& text) {
    m_scanner.Answer("GET", path, {.body = text});
  }
  std::vector<std::string> Targets() const;
  RefPtr<RkDeviceModel::IXmlDocument> Parse(const std::wstring& type, const std::string& text);
  // From now on, every document of the type that is fetched turns out to be this one.
  void Substitute(const std::wstring& type, RefPtr<RkDeviceModel::IXmlDocument> document);
  // Runs the work while a rival requests "/Rival" at each moment at which it could get the client.
  void WithRival(const std::function<void()>& work);

  Sim::CFastClock m_clock{1000};
  const RkUtils::CComApartment m_apartment{COINIT_MULTITHREADED};
  Sim::CScanner m_scanner;
  // Stands in for the scanner when it is set.
  Sim::RequestHandler m_handler;
  Sim::CChannel m_channel{[this](const Sim::Request& request, Sim::IReply& reply) {
    m_handler ? m_handler(request, reply) : m_scanner.Serve(request, reply);
  }};

  const std::wstring m_displayName = UniqueName(L"Model");
  const std::wstring m_cacheFolder = DataFolder() + L'\\' + m_displayName + L"\\XmlFileCache\\SN01";
  RefPtr<RkIOStack::IDeviceConnection> m_connection;
  RefPtr<RkIOStack::IHTTPClient> m_client;
  RefPtr<RkDeviceModel::IXmlFileCache> m_files;
  RefPtr<CCommonFactories> m_factories;
  RefPtr<RkDeviceModel::IXmlDocumentCache> m_documents;
};

}  // namespace Support
