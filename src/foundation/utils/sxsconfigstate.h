#pragma once

#include <string>

#include "foundation/utils/inifile.h"
#include "foundation/utils/os/sync.h"

namespace RkUtils {

// What CSxSConfig has settled in this process, under its lock. Only sxsconfig.cpp uses it; it has a header of
// its own so that a test can start the configuration over.
struct SxSInstallation {
  CCriticalSection lock;
  std::wstring productFolder;
  CIniFile iniFile;
  std::wstring usbId;
  std::wstring dataFolder;
};

extern SxSInstallation g_sxsInstallation;

}  // namespace RkUtils
