#pragma once

#include <cstdint>

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/documents/ixmldocumentfactory.h"
#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

// A piece of work that a service runs on its device. Interfaces derive from it virtually, so that a job
// can take the properties from IServiceJobImpl.
class IServiceJob : public virtual IDisposable {
public:
  virtual void Name(const wchar_t* name) = 0;
  virtual const wchar_t* Name() const = 0;
  virtual void Type(uint32_t type) = 0;
  virtual uint32_t Type() const = 0;
  virtual void ProgressCallback(void* callback) = 0;
  virtual void* ProgressCallback() const = 0;
  virtual void JobResult(uint32_t result) = 0;
  virtual uint32_t JobResult() const = 0;

  virtual HRESULT Initialize(IXmlDocumentFactory* factory, IXmlDocumentCache* cache,
                             RkIOStack::IHTTPClient* client) = 0;
  virtual HRESULT Start(RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT Terminate() = 0;

  virtual ~IServiceJob() = default;
};

}  // namespace RkDeviceModel
