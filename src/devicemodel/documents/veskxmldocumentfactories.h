#pragma once

#include <string>

#include "devicemodel/documents/xsdfactorybase.h"
#include "xmlbinding/rkveskxml.h"

namespace RkDeviceModel {

// The factories of the documents that every kind of service reads. Each has a source file of its own, so that
// it has log settings of its own.

class CDiscoveryTreeXmlDocumentFactory : public CXsdFactoryBase<RkVeskXml::CRkVeskXml> {
public:
  CDiscoveryTreeXmlDocumentFactory();

private:
  HRESULT IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) override;
};

class CVeskManifestXmlDocumentFactory : public CXsdFactoryBase<RkVeskXml::CRkVeskXml> {
public:
  explicit CVeskManifestXmlDocumentFactory(const std::wstring& resourceType);

private:
  HRESULT IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) override;
};

class CFWJobXmlDocumentFactory : public CXsdFactoryBase<RkVeskXml::CRkVeskXml> {
public:
  CFWJobXmlDocumentFactory();

private:
  HRESULT CreateRootElement(RkVeskXml::CRkVeskXml& document) override;
  HRESULT IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) override;
};

class CEventTableXmlDocumentFactory : public CXsdFactoryBase<RkVeskXml::CRkVeskXml> {
public:
  CEventTableXmlDocumentFactory();

private:
  HRESULT IsExpectedRootElementPresent(RkVeskXml::CRkVeskXml& document) override;
};

}  // namespace RkDeviceModel
