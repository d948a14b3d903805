#pragma once

// Macros, because the resource compiler reads this too.
#define IDR_TYPE_LIBRARY 1
#define IDR_SCANNER 117
