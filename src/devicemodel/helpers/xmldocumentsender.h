#pragma once

#include <string>

#include "devicemodel/helpers/ixmldocumentsender.h"
#include "foundation/utils/refptr.h"

namespace RkDeviceModel {

// Sends a document with PUT or POST, again and again while the device is too busy for it. Its users make
// one for an exchange and call it on their own thread.
class CXmlDocumentSender : public IDisposableImpl, public IXmlDocumentSender {
public:
  HRESULT Initialize(RkIOStack::IHTTPClient* client) override;
  HRESULT PutDocument(IXmlDocument* document, const std::wstring& uri, bool drain, std::wstring& entityTag,
                      std::wstring& location, RkIOStack::HTTPHeaderMap& headers,
                      RkUtils::IProgressSink* progress) override;
  HRESULT PutDocument(IXmlDocument* document, const std::wstring& uri, std::wstring& entityTag,
                      std::wstring& location, RkIOStack::HTTPHeaderMap& headers,
                      RkUtils::IProgressSink* progress) override;
  HRESULT PostDocument(const std::wstring& uri, std::wstring& entityTag, std::wstring& location,
                       RkIOStack::HTTPHeaderMap& headers, RkUtils::IProgressSink* progress) override;
  HRESULT PostDocument(IXmlDocument* document, const std::wstring& uri, std::wstring& entityTag,
                       std::wstring& location, RkIOStack::HTTPHeaderMap& headers,
                       RkUtils::IProgressSink* progress) override;
  void SetRetryTimeout(uint32_t timeoutMs) override;

private:
  struct Exchange;

  static constexpr uint32_t kDefaultRetryTimeoutMs = 10000;

  HRESULT SendDocument(IXmlDocument* document, const Exchange& exchange);
  HRESULT ResendWhileUnavailable(const std::string& body, const Exchange& exchange);
  HRESULT SendPayload(const std::string& body, const Exchange& exchange);

  uint32_t m_ulRetryTimeout = kDefaultRetryTimeoutMs;
  RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
};

}  // namespace RkDeviceModel
