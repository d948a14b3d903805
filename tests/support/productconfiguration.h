#pragma once

#include "foundation/utils/sxsconfigstate.h"

namespace Support {

// The product configuration is settled once in a process and the driver never undoes it, so a test that
// configures a product holds one of these: a test-only reset, when it is made and when it goes.
class CFreshProductConfiguration {
public:
  CFreshProductConfiguration() { Forget(); }
  ~CFreshProductConfiguration() { Forget(); }

  CFreshProductConfiguration(const CFreshProductConfiguration&) = delete;
  CFreshProductConfiguration& operator=(const CFreshProductConfiguration&) = delete;

private:
  static void Forget() {
    RkUtils::SxSInstallation& installation = RkUtils::g_sxsInstallation;
    const RkUtils::CAutoCriticalSection lock(installation.lock);
    installation.productFolder.clear();
    installation.iniFile = {};
    installation.usbId.clear();
    installation.dataFolder.clear();
  }
};

}  // namespace Support
