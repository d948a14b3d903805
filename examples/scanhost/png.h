#pragma once

#include <string>

#include "scan.h"

// Throws Failure.
void WritePng(const std::wstring& path, const Page& page, const Request& request);
