#pragma once

#include <string>

#include "foundation/utils/os/sync.h"
#include "foundation/utils/refptr.h"
#include "scanservice/iwalkupscan.h"
#include "scanservice/walkup/walkupgeneration.h"

namespace RkDeviceManager {
class IDevice;
}

namespace RkIOStack {
class IHTTPClient;
}

namespace RkDeviceModel {

class CWalkupScanDataAdaptorHelper;
class IXmlDocumentCache;
class IXmlDocumentFactory;

// This computer's registration as a destination of the scanner's buttons, in either schema generation. The
// scan job factory creates and initialises it; after that the still-image thread and the host's threads share
// it, each with COM initialised.
class CWalkupScan : public IWalkupScan, public IDisposableImpl {
public:
  CWalkupScan();
  ~CWalkupScan() override;

  // The device is borrowed and must outlive this object.
  HRESULT Initialize(RkDeviceManager::IDevice* device, IXmlDocumentFactory* factory, IXmlDocumentCache* cache,
                     RkIOStack::IHTTPClient* client);

  HRESULT Subscribe(RkUtils::IProgressSink* progress) override;
  HRESULT Unsubscribe(RkUtils::IProgressSink* progress) override;
  HRESULT IsSubscribed(bool* subscribed, RkUtils::IProgressSink* progress) override;
  HRESULT WaitForScanEvent(bool* received, uint32_t timeout, WalkupEventType* type,
                           RkUtils::IProgressSink* progress) override;
  HRESULT IsNewScanEventReceived(bool* received, WalkupEventType* type) override;
  HRESULT IsScanEventReceived(bool* received, WalkupEventType* type) override;
  HRESULT GetSubscriptionInfo(WalkupScanClientInfo& info, RkUtils::IProgressSink* progress) override;
  HRESULT GetWalkupScanSettings(WalkupScanSettings& settings, RkUtils::IProgressSink* progress) override;
  HRESULT GetWalkupScanClients(WalkupScanClientList& clients, RkUtils::IProgressSink* progress) override;
  HRESULT GetWalkupScanCaps(WalkupScanCapsInfo& caps, RkUtils::IProgressSink* progress) override;
  HRESULT OpenSession(uint32_t openTimeout, uint32_t readTimeout, uint32_t writeTimeout,
                      RkUtils::IProgressSink* progress) override;
  HRESULT CloseSession() override;

private:
  CWalkupScanDataAdaptorHelper Documents() const;
  std::wstring GetHostName() const;
  LinkType GetLinkType() const;

  HRESULT PostDestination(WalkupScanClientInfo& destination, RkUtils::IProgressSink* progress) const;
  HRESULT SendHttpDeleteCommand(const std::wstring& uri, RkUtils::IProgressSink* progress) const;
  HRESULT GetSubscriptionUri(std::wstring& uri, RkUtils::IProgressSink* progress);
  void SetSubscription(const WalkupScanClientInfo& subscription, bool subscribed);

  HRESULT WaitForEvent(uint32_t timeout, const std::wstring& uri, WalkupEventType* type,
                       RkUtils::IProgressSink* progress);
  HRESULT ReadScanEvent(std::wstring& entityTag, bool* received, WalkupEventType* type);
  std::wstring GetEntityTag();
  void SetEntityTag(const std::wstring& entityTag);

  // These do not change after Initialize.
  RkDeviceManager::IDevice* m_pIDevice = nullptr;
  RefPtr<IXmlDocumentFactory> m_pIXmlDocumentFactory;
  RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
  WalkupGeneration m_eGeneration = WalkupGeneration::Unknown;
  WalkupScanCapsInfo m_caps;
  HRESULT m_hrCaps = S_OK;
  ULONG m_ulSavedOpenTimeout = 0;
  ULONG m_ulSavedReadTimeout = 0;
  ULONG m_ulSavedWriteTimeout = 0;

  // Guards the members below. It is never held during a request, which may be a long wait.
  RkUtils::CCriticalSection m_lock;
  WalkupScanClientInfo m_subscription;
  std::wstring m_wstrEventTableETag;
  bool m_bSubscribed = false;
};

}  // namespace RkDeviceModel
