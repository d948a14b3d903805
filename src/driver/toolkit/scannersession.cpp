/*
 * Keeps one shared record per device index in a process-wide table and counts its opens. The first
 * open creates the record, and the close that brings the count to 0 invalidates and removes it.
 */
#include "driver/toolkit/scannersession.h"

#include <map>

namespace {

// Guards the table and the open count of every record.
RkUtils::CSlimLock g_tableLock;
std::map<std::wstring, std::shared_ptr<CScannerSession>> g_sessions;

}  // namespace

std::shared_ptr<CScannerSession> CScannerSession::OpenSession(const CLog2* log, const std::wstring& index,
                                                              ULONG ioType, ULONG& count) {
  const RkUtils::CAutoSlimLock guard(g_tableLock);
  auto entry = g_sessions.find(index);
  // An index that is already open keeps the log and ioType of its first open; those passed now are
  // ignored.
  if (entry == g_sessions.end()) {
    entry = g_sessions.emplace(index, std::make_shared<CScannerSession>(log, index, ioType)).first;
  }
  count = ++entry->second->m_dwOpenCount;
  return entry->second;
}

bool CScannerSession::CloseSession(CScannerSession& session, ULONG& count) {
  const RkUtils::CAutoSlimLock guard(g_tableLock);
  // A second close must stop here, or the unsigned count would wrap below 0.
  if (!session.IsValid()) return false;

  count = --session.m_dwOpenCount;
  if (count == 0) {
    // Callers may still hold the record after it leaves the table; the cleared magic makes IsValid
    // tell them so.
    session.m_dwMagic = 0;
    g_sessions.erase(session.m_wszDeviceIndex);
  }
  return true;
}

std::shared_ptr<CScannerSession> CScannerSession::FindSession(ULONG handle) {
  const RkUtils::CAutoSlimLock guard(g_tableLock);
  for (const auto& [index, session] : g_sessions) {
    if (session->m_hSession == handle) return session;
  }
  return nullptr;
}
