#pragma once

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "devicemodel/helpers/fwjobinfo.h"
#include "foundation/utils/refptr.h"
#include "xmlbinding/rkveskxml.h"

namespace RkDeviceModel {

// Converts between Job documents and job records. It lives on its caller's stack, and needs the cache only
// to make documents.
class CFWJobsDataAdaptorHelper {
public:
  explicit CFWJobsDataAdaptorHelper(IXmlDocumentCache* cache);

  // An absent element leaves its field alone. A document without a Job root gives E_ACCESSDENIED.
  HRESULT GetJob(IXmlDocument* document, FWJobInfo& job) const;

  // The document that asks the device to put the job into the record's state.
  HRESULT GetFWJobCmd(const FWJobInfo& job, IXmlDocument** document) const;

private:
  static RkVeskXml::jobs::CJob AccessFWJob(IXmlDocument* document);
  HRESULT TransferData(const RkVeskXml::jobs::CJob& element, FWJobInfo& job) const;

  const RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  const CSchemaEnumMapper m_mapperJobState;
  const CSchemaEnumMapper m_mapperJobCategory;
};

}  // namespace RkDeviceModel
