#pragma once

#include <string>

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/helpers/fwjobinfo.h"
#include "foundation/utils/refptr.h"
#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

// Cuts an absolute job URL down to its path. E_FAIL, and no change, when there is nothing to cut.
HRESULT StripJobUri(std::wstring& uri);

// Reads and cancels the device's jobs. It lives on its caller's stack; the cache or the client may be
// null when the operation does not need it.
class CFWJobsHelper {
public:
  CFWJobsHelper(IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client);

  HRESULT GetJob(IXmlDocument* document, FWJobInfo& job);

  // A job of which the device has nothing to say succeeds with an empty record. The URL is a copy
  // because it may be the one in that record.
  HRESULT GetJob(std::wstring jobUrl, FWJobInfo& job);

  HRESULT CancelJob(const std::wstring& jobUrl);

private:
  HRESULT GetJobDocument(const std::wstring& jobUrl, IXmlDocument** document);

  const RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  const RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
};

}  // namespace RkDeviceModel
