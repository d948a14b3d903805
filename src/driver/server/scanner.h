#pragma once

#include <memory>

#include "driver/toolkit/corvanerestscanner.h"

// The COM class: the toolkit's implementation together with the log, the engine and the still-image handler
// that it works with. CComObject completes it. Host threads may call it at once; it adds no lock of its own.
class CScanner : public CCorvaneRestScanner {
protected:
  IUnknown* FindInterface(REFIID iid) noexcept;
  // FinalRelease follows even when this has thrown.
  HRESULT FinalConstruct();
  void FinalRelease() noexcept;

private:
  std::unique_ptr<CLog2> m_pOwnLog;
  std::unique_ptr<RkRestScan::IRestScan2> m_pOwnRestScan;
  std::unique_ptr<CBaseStiHandler> m_pOwnStiHandler;
};
