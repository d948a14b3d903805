#pragma once

#include <windows.h>

#include "devicemodel/documents/xsdfactorybase.h"
#include "devicemodel/resources/resourcetypes.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// Only the documents that the driver sends can be created empty.
enum class DocumentUse { Received, Sent };

// The factory of one scan-side resource type, whose root is the document member `kRoot`.
template <const wchar_t* kResourceType, const wchar_t* kSchemaFile, auto kRoot,
          DocumentUse kUse = DocumentUse::Received>
class CScanXsdFactory : public CXsdFactoryBase<RkScanXml::CRkScanXml> {
public:
  CScanXsdFactory() : CXsdFactoryBase(kResourceType, kSchemaFile) {}

private:
  HRESULT CreateRootElement(RkScanXml::CRkScanXml& document) override {
    if (kUse == DocumentUse::Received) return CXsdFactoryBase::CreateRootElement(document);
    (document.*kRoot).append();
    return S_OK;
  }

  HRESULT IsExpectedRootElementPresent(RkScanXml::CRkScanXml& document) override {
    return (document.*kRoot).existsInNamespace() ? S_OK : E_FAIL;
  }
};

inline constexpr wchar_t kScanXsd[] = L"Scan Schema - 0.26.xsd";
inline constexpr wchar_t kWalkupXsd[] = L"WalkupScanDestinations.xsd";
inline constexpr wchar_t kWalkupToCompXsd[] = L"WalkupScanToComp.xsd";

using CScanCapsXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kScanCaps, kScanXsd, &RkScanXml::CRkScanXml::ScanCaps>;
using CScanSettingsXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kScanSettings, kScanXsd, &RkScanXml::CRkScanXml::ScanSettings,
                    DocumentUse::Sent>;
using CBufferInfoXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kBufferInfo, kScanXsd, &RkScanXml::CRkScanXml::BufferInfo>;
using CScanStatusXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kScanStatus, kScanXsd, &RkScanXml::CRkScanXml::ScanStatus>;

using CWalkupScanDestinationsXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kWalkupScanDestinations, kWalkupXsd,
                    &RkScanXml::CRkScanXml::WalkupScanDestinations>;
using CWalkupScanDestinationXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kWalkupScanDestination, kWalkupXsd,
                    &RkScanXml::CRkScanXml::WalkupScanDestination, DocumentUse::Sent>;

using CWalkupScanToCompCapsXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kWalkupScanToCompCaps, kWalkupXsd,
                    &RkScanXml::CRkScanXml::WalkupScanToCompCaps>;
using CWalkupScanToCompDestinationsXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kWalkupScanToCompDestinations, kWalkupToCompXsd,
                    &RkScanXml::CRkScanXml::WalkupScanToCompDestinations>;
using CWalkupScanToCompDestinationXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kWalkupScanToCompDestination, kWalkupToCompXsd,
                    &RkScanXml::CRkScanXml::WalkupScanToCompDestination, DocumentUse::Sent>;
using CWalkupScanToCompEventXmlDocumentFactory =
    CScanXsdFactory<ResourceType::kWalkupScanToCompEvent, kWalkupXsd,
                    &RkScanXml::CRkScanXml::WalkupScanToCompEvent>;

}  // namespace RkDeviceModel
