#pragma once

#include <cstdint>
#include <string>

#include "devicemodel/documents/ixmldocument.h"
#include "foundation/utils/progress.h"
#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

// Writes documents to the device. A status outside 200 to 206 comes back as an HTTP-status result. A
// non-empty entity tag is sent as If-None-Match; the tag and the location are written only on success.
class IXmlDocumentSender : public virtual IDisposable {
public:
  virtual HRESULT Initialize(RkIOStack::IHTTPClient* client) = 0;

  // Without `drain`, whatever the device is still sending is not read away before the request.
  virtual HRESULT PutDocument(IXmlDocument* document, const std::wstring& uri, bool drain,
                              std::wstring& entityTag, std::wstring& location,
                              RkIOStack::HTTPHeaderMap& headers, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT PutDocument(IXmlDocument* document, const std::wstring& uri, std::wstring& entityTag,
                              std::wstring& location, RkIOStack::HTTPHeaderMap& headers,
                              RkUtils::IProgressSink* progress) = 0;

  // A POST without a body.
  virtual HRESULT PostDocument(const std::wstring& uri, std::wstring& entityTag, std::wstring& location,
                               RkIOStack::HTTPHeaderMap& headers, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT PostDocument(IXmlDocument* document, const std::wstring& uri, std::wstring& entityTag,
                               std::wstring& location, RkIOStack::HTTPHeaderMap& headers,
                               RkUtils::IProgressSink* progress) = 0;

  // For how long a request answered with 503 is sent again; INFINITE for no limit.
  virtual void SetRetryTimeout(uint32_t timeoutMs) = 0;
};

}  // namespace RkDeviceModel
