#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane.h"

struct Request {
  std::wstring device;
  WORD method = C_METHOD_FLATBED;
  DWORD mode = C_MODE_COLOR;
  WORD resolution = 150;
  bool duplex = false;
  bool jpeg = false;
};

struct Page {
  unsigned number = 0;
  DWORD width = 0;
  DWORD bytesPerLine = 0;
  std::vector<BYTE> pixels;
};

// Thrown for a call that failed. The error is one of the driver's CERR_ codes, where it gave one.
struct Failure {
  const char* call;
  HRESULT result;
  DWORD error = CERR_NONE;
};

// Scans the platen, or every sheet in the feeder. A page is delivered only once it is known to be complete.
void Scan(IScanner& scanner, const Request& request, const std::function<void(const Page&)>& deliver);
