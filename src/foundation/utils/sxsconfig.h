#pragma once

#include <string>

#include "foundation/utils/inifile.h"

namespace RkUtils {

// The product's installation, as config.ini in its folder describes it. The state is process-wide and any
// thread may ask. The file's place is fixed by the first question, so the product folder is set before it.
class CSxSConfig {
public:
  // `name` is a folder under "Wz" in the Program Files folder.
  static void SetSxSProductFolder(const std::wstring& name);
  // Until one is set, the parent of the host program's folder.
  static std::wstring GetSxSProductFolder();
  static CIniFile _GetIniFile();
  // Empty when every device is acceptable.
  static std::wstring GetUsbId();
  // Empty when none can be found.
  static std::wstring GetDataFolder();
};

}  // namespace RkUtils
