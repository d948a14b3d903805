/*
 * Copies the size fields and the cooked flag of a buffer element into a record, leaving the fields
 * of absent elements as the caller set them.
 */
#include "scanservice/documents/bufferinfodataadaptorhelper.h"

#include "foundation/logging/functiontrace.h"
#include "scanservice/documents/optionalelements.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

enum class EnableDisable : uint32_t { None, Enabled, Disabled };

}  // namespace

HRESULT CBufferInfoDataAdaptorHelper::GetBufferInfo(const RkScanXml::scan::CBufferInfo& element,
                                                    ScanBufferInfo& info) {
  RK_TRACE(trace);
  ReadIfPresent(element.ImageWidth, info.ImageWidth);
  ReadIfPresent(element.ImageHeight, info.ImageHeight);
  ReadIfPresent(element.BytesPerLine, info.BytesPerLine);
  if (!element.Cooked.exists()) return S_OK;

  // The 2 equals the value of Disabled, the last enumerator above.
  const CSchemaEnumMapper mapper(RkScanXml::dd::CEnableDisableType::TypeInfo(), 2);
  EnableDisable cooked{};
  const HRESULT hr = mapper.MapSchemaToEnum(element.Cooked.first().value(), cooked);
  // Written even when the mapping fails; any value but Enabled gives false.
  info.Cooked = cooked == EnableDisable::Enabled;
  return trace.Return(hr);
}

}  // namespace RkDeviceModel
