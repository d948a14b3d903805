#pragma once

#include "devicemanager/idevice.h"

namespace RkDeviceManager {

// The devices that were installed when the list was filled. It owns them, and one thread at a time may use
// it.
class IDevices {
public:
  virtual uint32_t GetCount() const = 0;
  // Null for an index that is out of range.
  virtual IDevice* GetDevice(uint32_t index) const = 0;
  virtual ~IDevices() = default;
  virtual HRESULT GetInstalledDevices(RkUtils::IProgressSink* progress) = 0;
  virtual void Clear() = 0;
  // Takes a device off the list. The caller owns it from then on (see UniqueDevice); with a null `device` it
  // is deleted.
  virtual HRESULT Detach(uint32_t index, IDevice** device) = 0;
};

}  // namespace RkDeviceManager
