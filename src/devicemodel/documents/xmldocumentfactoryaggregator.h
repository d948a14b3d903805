#pragma once

#include <map>
#include <string>

#include "devicemodel/documents/ixmldocumentfactory.h"
#include "devicemodel/documents/ixsdfactory.h"
#include "foundation/utils/refptr.h"

namespace RkDeviceModel {

// Routes each request to the factory of its resource type. A service derives from it and registers its
// factories in Initialize; after that any thread may call it.
class CXmlDocumentFactoryAggregator : public IDisposableImpl, public IXmlDocumentFactory {
public:
  HRESULT Deserialize(const std::wstring& type, const std::wstring& filePath,
                      IXmlDocument** document) override;
  HRESULT DeserializeFromText(const std::wstring& type, const std::string& text,
                              IXmlDocument** document) override;
  HRESULT CreateEmptyDocument(const std::wstring& type, IXmlDocument** document) override;

  // Takes a reference, and releases the factory registered for the same type before.
  HRESULT RegisterXsdFactory(IXsdFactory* factory);

private:
  template <typename TRequest>
  HRESULT Route(const std::wstring& type, IXmlDocument** document, TRequest request) const;

  std::map<std::wstring, RefPtr<IXsdFactory>> m_factories;
};

}  // namespace RkDeviceModel
