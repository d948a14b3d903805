#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/utils/disposable.h"
#include "scanservice/scantypes.h"

namespace RkDeviceModel {

inline constexpr uint32_t kScanCapabilitiesType = 2;

class ICapabilitiesBase {
public:
  virtual HRESULT GetCapabilitiesType(uint32_t* type) = 0;

protected:
  ~ICapabilitiesBase() = default;
};

// What the scanner can do. Resolutions are in dots per inch, widths and heights in 1/300 inch. All
// capabilities objects of a service share one selected input source, so their callers must take turns.
class IScanCapabilities : public ICapabilitiesBase, public virtual IDisposable {
public:
  // Fails for a source that the scanner lacks, which stays selected all the same.
  virtual HRESULT SetInputSource(InputSource source) = 0;
  virtual HRESULT GetModelName(std::wstring& name) = 0;
  virtual HRESULT GetDerivative(uint32_t* derivative) = 0;

  // These answer for the selected input source. The two lists are appended to.
  virtual HRESULT GetMaxXRes(uint32_t* resolution) = 0;
  virtual HRESULT GetMaxYRes(uint32_t* resolution) = 0;
  virtual HRESULT GetMinXRes(uint32_t* resolution) = 0;
  virtual HRESULT GetMinYRes(uint32_t* resolution) = 0;
  virtual HRESULT GetMaxWidth(uint32_t* width) = 0;
  virtual HRESULT GetMinWidth(uint32_t* width) = 0;
  virtual HRESULT GetMaxHeight(uint32_t* height) = 0;
  virtual HRESULT GetMinHeight(uint32_t* height) = 0;
  virtual HRESULT GetResolutions(std::vector<ResolutionEntry>& resolutions) = 0;
  virtual HRESULT GetInputSourceOptions(std::vector<InputSourceOption>& options) = 0;

  // Empties the list first.
  virtual HRESULT GetColorEntries(std::vector<ColorEntry>& entries) = 0;
  virtual HRESULT IsColorTypeSupported(ColorType colorType, bool* supported) = 0;
  virtual HRESULT IsJPEGSupported(ColorType colorType, bool* supported) = 0;

  // These fail on a scanner without a feeder.
  virtual HRESULT GetMaxAdfPages(uint32_t* pages) = 0;
  virtual HRESULT IsDuplexSupported(bool* supported) = 0;
  virtual HRESULT IsSinglePageSupported(bool* supported) = 0;
};

}  // namespace RkDeviceModel
