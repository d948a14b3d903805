#pragma once

#include <windows.h>

#include <oleauto.h>

#include "foundation/utils/os/handle.h"

namespace RkUtils {

namespace Close {
inline void Bstr(BSTR text) {
  SysFreeString(text);
}
}  // namespace Close

using UniqueBstr = UniqueResource<BSTR, Close::Bstr>;

}  // namespace RkUtils
