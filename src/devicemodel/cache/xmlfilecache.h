#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "devicemodel/cache/ixmlfilecache.h"
#include "foundation/utils/os/handle.h"
#include "foundation/utils/refptr.h"

namespace RkDeviceModel {

// Fetches resource texts and keeps the static ones on disk. Each service owns one. Once it is initialised
// any thread may call it: a named mutex guards the files against all other users of the same device, in
// this process or another.
class CXmlFileCache : public IDisposableImpl, public IXmlFileCache {
public:
  ~CXmlFileCache() override;

  void RootPath(const std::wstring& path) override;
  const std::wstring& RootPath() const override;
  HRESULT Initialize(const std::wstring& key1, const std::wstring& key2,
                     RkIOStack::IDeviceConnection* connection, RkIOStack::IHTTPClient* client) override;
  HRESULT Terminate() override;
  HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) override;
  HRESULT CloseSession() override;
  HRESULT GetStringForUri(const std::wstring& uri, bool isVolatile, std::wstring& entityTag,
                          std::string& text, CacheItemInfo& info, RkUtils::IProgressSink* progress) override;
  HRESULT PurgeCache() override;
  HRESULT PurgeFile(const std::wstring& uri) override;

private:
  // A resource's text, as GetStringForUri hands it out.
  struct Item {
    std::wstring& entityTag;
    std::string& text;
    CacheItemInfo& info;
  };

  HRESULT CreateCacheMutex(const std::wstring& key1, const std::wstring& key2, SECURITY_ATTRIBUTES& security);
  HRESULT EvaluateCachePath(const std::wstring& key1, const std::wstring& key2,
                            SECURITY_ATTRIBUTES& security);
  bool IsInitialized() const { return m_hCacheMutex && !m_wstrCacheRootPath.empty(); }
  std::optional<std::wstring> CacheFileOf(const std::wstring& uri) const;

  template <typename TWork>
  HRESULT WithCacheMutex(TWork work);
  HRESULT AcquireCacheMutex();
  void ReleaseCacheMutex();

  HRESULT GetStaticString(const std::wstring& uri, const std::wstring& file, const Item& item,
                          RkUtils::IProgressSink* progress);
  HRESULT GetStringFromHttp(const std::wstring& uri, const Item& item, RkUtils::IProgressSink* progress);
  HRESULT TakeResponse(const std::wstring& uri, const Item& item);

  HRESULT GetStringFromCache(const std::wstring& file, const Item& item) const;
  static HRESULT GetStringFromFile(const std::wstring& file, const Item& item);
  static HRESULT ObtainFileModificationTime(HANDLE handle, const std::wstring& file, CacheItemInfo& info);
  HRESULT UpdateCache(const std::wstring& file, std::string_view text) const;

  std::wstring m_wstrRootPath;
  std::wstring m_wstrDataFolder;
  std::wstring m_wstrCacheRootPath;
  RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
  RkUtils::UniqueHandle m_hCacheMutex;
};

}  // namespace RkDeviceModel
