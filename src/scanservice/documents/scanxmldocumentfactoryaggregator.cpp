#include "scanservice/documents/scanxmldocumentfactoryaggregator.h"

#include <new>

#include "devicemodel/documents/veskxmldocumentfactories.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/refptr.h"
#include "scanservice/documents/scanxmldocumentfactories.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

template <class Factory, const wchar_t*... kArguments>
RefPtr<IXsdFactory> Make() {
  return MakeRef<Factory>(kArguments...);
}

struct FactoryRow {
  RefPtr<IXsdFactory> (*make)();
  const wchar_t* name;
  const wchar_t* allocationText;
};

#define RK_FACTORY_ROW(Factory) \
  { Make<Factory>, L"" #Factory, L" " #Factory }

constexpr FactoryRow kFactories[] = {
    RK_FACTORY_ROW(CDiscoveryTreeXmlDocumentFactory),
    {Make<CVeskManifestXmlDocumentFactory, ResourceType::kScanJobIfc>, L"CVeskManifestXmlDocumentFactory",
     L"CVeskManifestXmlDocumentFactory(ScanJobManifest)"},
    RK_FACTORY_ROW(CScanCapsXmlDocumentFactory),
    RK_FACTORY_ROW(CScanSettingsXmlDocumentFactory),
    RK_FACTORY_ROW(CBufferInfoXmlDocumentFactory),
    RK_FACTORY_ROW(CFWJobXmlDocumentFactory),
    RK_FACTORY_ROW(CScanStatusXmlDocumentFactory),
    RK_FACTORY_ROW(CWalkupScanDestinationsXmlDocumentFactory),
    RK_FACTORY_ROW(CWalkupScanDestinationXmlDocumentFactory),
    RK_FACTORY_ROW(CWalkupScanToCompCapsXmlDocumentFactory),
    RK_FACTORY_ROW(CWalkupScanToCompDestinationsXmlDocumentFactory),
    RK_FACTORY_ROW(CWalkupScanToCompDestinationXmlDocumentFactory),
    RK_FACTORY_ROW(CWalkupScanToCompEventXmlDocumentFactory),
    RK_FACTORY_ROW(CEventTableXmlDocumentFactory),
};

#undef RK_FACTORY_ROW

}  // namespace

HRESULT CScanXmlDocumentFactoryAggregator::Initialize() {
  RK_TRACE(trace);
  HRESULT result = S_OK;
  for (const FactoryRow& row : kFactories) {
    try {
      if (const HRESULT hr = RegisterXsdFactory(row.make().get()); FAILED(hr)) {
        result = trace.Fail(
            E_FAIL, L"CScanXmlDocumentFactoryAggregator::Initialize -- failed to register %s, HR = 0x%08X",
            row.name, hr);
      }
    } catch (const std::bad_alloc& error) {
      trace.Log(RkLogging::LogFlag::kException,
                L"CScanXmlDocumentFactoryAggregator::Initialize -- failed to allocate%s, %S",
                row.allocationText, error.what());
      return trace.Return(E_OUTOFMEMORY);
    }
  }
  return result;
}

}  // namespace RkDeviceModel
