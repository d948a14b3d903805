#pragma once

#include <windows.h>

#include "devicemodel/documents/xmldocumentfactoryaggregator.h"

namespace RkDeviceModel {

// Knows every kind of document that the scan service reads or writes. The service owns it and initialises it
// before any other thread sees it.
class CScanXmlDocumentFactoryAggregator : public CXmlDocumentFactoryAggregator {
public:
  HRESULT Initialize() override;
};

}  // namespace RkDeviceModel
