#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "foundation/utils/disposable.h"
#include "foundation/utils/progress.h"
#include "iostack/ideviceconnection.h"
#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

// When a text was fetched, in UTC. Nothing expires by age, so both times are the same.
struct CacheItemInfo {
  SYSTEMTIME Updated{};
  SYSTEMTIME Expires{};
};

// The one source of a device's resource texts: a file on disk or an HTTP GET.
class IXmlFileCache : public virtual IDisposable {
public:
  virtual void RootPath(const std::wstring& path) = 0;
  virtual const std::wstring& RootPath() const = 0;

  // The keys are the device's display name and serial number. Empties that device's cache folder.
  virtual HRESULT Initialize(const std::wstring& key1, const std::wstring& key2,
                             RkIOStack::IDeviceConnection* connection, RkIOStack::IHTTPClient* client) = 0;
  virtual HRESULT Terminate() = 0;
  virtual HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) = 0;
  virtual HRESULT CloseSession() = 0;

  // A non-empty entity tag makes the request conditional (E_VKS_NOT_MODIFIED). On success the tag is that
  // of the text, and empty when the text came from disk.
  virtual HRESULT GetStringForUri(const std::wstring& uri, bool isVolatile, std::wstring& entityTag,
                                  std::string& text, CacheItemInfo& info,
                                  RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT PurgeCache() = 0;
  virtual HRESULT PurgeFile(const std::wstring& uri) = 0;
};

}  // namespace RkDeviceModel
