#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/utils/disposable.h"
#include "scanservice/walkuptypes.h"

namespace RkUtils {
class IProgressSink;
}

namespace RkDeviceModel {

// Registers this computer as a destination of the scanner's own buttons and watches for the scans that they
// ask for. Any thread may call it. Times are in milliseconds, and every progress reporter may be null.
class IWalkupScan : public virtual IDisposable {
public:
  virtual HRESULT Subscribe(RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT Unsubscribe(RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT IsSubscribed(bool* subscribed, RkUtils::IProgressSink* progress) = 0;

  virtual HRESULT WaitForScanEvent(bool* received, uint32_t timeout, WalkupEventType* type,
                                   RkUtils::IProgressSink* progress) = 0;
  // Reports a scan event only if the device's event table has changed since it was last read.
  virtual HRESULT IsNewScanEventReceived(bool* received, WalkupEventType* type) = 0;
  // Reports any scan event in the table, and leaves it new for IsNewScanEventReceived.
  virtual HRESULT IsScanEventReceived(bool* received, WalkupEventType* type) = 0;

  virtual HRESULT GetSubscriptionInfo(WalkupScanClientInfo& info, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT GetWalkupScanSettings(WalkupScanSettings& settings, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT GetWalkupScanClients(WalkupScanClientList& clients, RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT GetWalkupScanCaps(WalkupScanCapsInfo& caps, RkUtils::IProgressSink* progress) = 0;

  // Raises the connection's time-outs to at least these values for as long as the object lives.
  virtual HRESULT OpenSession(uint32_t openTimeout, uint32_t readTimeout, uint32_t writeTimeout,
                              RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT CloseSession() = 0;
};

}  // namespace RkDeviceModel
