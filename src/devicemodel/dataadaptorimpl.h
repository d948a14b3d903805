#pragma once

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/idataadaptor.h"
#include "foundation/utils/refptr.h"
#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

// The base of every data adaptor: it learns from the device where its resources are. It takes no lock of
// its own. The client is there for derived classes and may be null.
class CDataAdaptorImpl : public IDisposableImpl, public IDataAdaptor {
public:
  CDataAdaptorImpl(IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client);

  // Registers every resource of the device's discovery tree with the cache.
  HRESULT Initialize(RkUtils::IProgressSink* progress) override;
  HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) override;
  HRESULT CloseSession() override;

protected:
  const RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  const RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
};

}  // namespace RkDeviceModel
