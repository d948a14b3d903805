#include "driver/server/scanner.h"

#include "driver/engine/restscan2.h"
#include "driver/server/comobject.h"
#include "driver/stillimage/reststihandler.h"

IUnknown* CScanner::FindInterface(REFIID iid) noexcept {
  return FindInterfaceAmong<IScanner, IADF, IADF2, IADF3, IHWProperty, ILampInstantWarmup, ICompression,
                            IResCCD, IStiHandler, IEventNotify>(this, iid);
}

HRESULT CScanner::FinalConstruct() {
  m_pOwnLog = std::make_unique<CLog2>();
  m_pOwnRestScan = std::make_unique<RkRestScan::CRestScan2>();
  m_pOwnStiHandler = std::make_unique<RkRestScan::CRestStiHandler>(m_pOwnLog.get(), m_pOwnRestScan.get());
  Attach(*m_pOwnLog, *m_pOwnRestScan, m_pOwnStiHandler.get());
  m_pOwnLog->Logf(L"%s: hr=0x%x", L"CScanner::FinalConstruct", S_OK);
  return S_OK;
}

void CScanner::FinalRelease() noexcept {
  Detach();
  m_pOwnStiHandler.reset();
  m_pOwnRestScan.reset();
  if (m_pOwnLog) m_pOwnLog->Log(L"CScanner::FinalRelease");
  m_pOwnLog.reset();
}
