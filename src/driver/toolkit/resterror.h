#pragma once

#include "corvane.h"
#include "driver/toolkitlog/log2.h"

// The toolkit's error code for a result of the engine. It logs the reason.
ULONG MapRestError(CLog2& log, HRESULT result);
