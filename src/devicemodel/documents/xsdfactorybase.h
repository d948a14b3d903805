#pragma once

#include <string>

#include "devicemodel/documents/ixsdfactory.h"

namespace RkDeviceModel {

// Everything a document factory does but knowing its root element. TDocument is RkVeskXml::CRkVeskXml or
// RkScanXml::CRkScanXml. An aggregator owns it; it never changes, so any thread with COM may call it.
template <typename TDocument>
class CXsdFactoryBase : public IDisposableImpl, public IXsdFactory {
public:
  std::wstring GetResourceType() const override { return m_wstrResourceType; }
  HRESULT Deserialize(const std::wstring& filePath, IXmlDocument** document) override;
  HRESULT DeserializeFromText(const std::string& text, IXmlDocument** document) override;
  HRESULT CreateEmptyDocument(IXmlDocument** document) override;

  std::wstring GetXsdName() const { return m_wstrXsdName; }

protected:
  CXsdFactoryBase(const std::wstring& resourceType, const std::wstring& xsdName)
      : m_wstrResourceType(resourceType), m_wstrXsdName(xsdName) {}

  // Both may throw what the binding throws. Only documents that the driver sends need a root made.
  virtual HRESULT CreateRootElement(TDocument&) { return E_FAIL; }
  virtual HRESULT IsExpectedRootElementPresent(TDocument& document) = 0;

private:
  template <typename TLoad>
  HRESULT Parse(TLoad load, IXmlDocument** document);

  const std::wstring m_wstrResourceType;
  const std::wstring m_wstrXsdName;
};

}  // namespace RkDeviceModel
