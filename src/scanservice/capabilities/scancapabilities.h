#pragma once

#include "foundation/utils/refptr.h"
#include "scanservice/iscancapabilities.h"

namespace RkDeviceManager {
class IDevice;
}

namespace RkDeviceModel {

class CScanDataAdaptor;

// Answers questions about the scanner through the service's data adaptor, and keeps no answers. It belongs
// to whoever asked the service for it. Any thread may call it, one at a time for each service.
class CScanCapabilities : public IScanCapabilities, public IDisposableImpl {
public:
  CScanCapabilities();
  ~CScanCapabilities() override;

  HRESULT Initialize(RkDeviceManager::IDevice* device, CScanDataAdaptor* adaptor);

  HRESULT GetCapabilitiesType(uint32_t* type) override;
  HRESULT SetInputSource(InputSource source) override;
  HRESULT GetModelName(std::wstring& name) override;
  HRESULT GetDerivative(uint32_t* derivative) override;
  HRESULT GetMaxXRes(uint32_t* resolution) override;
  HRESULT GetMaxYRes(uint32_t* resolution) override;
  HRESULT GetMinXRes(uint32_t* resolution) override;
  HRESULT GetMinYRes(uint32_t* resolution) override;
  HRESULT GetMaxWidth(uint32_t* width) override;
  HRESULT GetMinWidth(uint32_t* width) override;
  HRESULT GetMaxHeight(uint32_t* height) override;
  HRESULT GetMinHeight(uint32_t* height) override;
  HRESULT GetResolutions(std::vector<ResolutionEntry>& resolutions) override;
  HRESULT GetInputSourceOptions(std::vector<InputSourceOption>& options) override;
  HRESULT GetColorEntries(std::vector<ColorEntry>& entries) override;
  HRESULT IsColorTypeSupported(ColorType colorType, bool* supported) override;
  HRESULT IsJPEGSupported(ColorType colorType, bool* supported) override;
  HRESULT GetMaxAdfPages(uint32_t* pages) override;
  HRESULT IsDuplexSupported(bool* supported) override;
  HRESULT IsSinglePageSupported(bool* supported) override;

private:
  RefPtr<CScanDataAdaptor> m_pScanDataAdaptor;
};

}  // namespace RkDeviceModel
