/*
 * Ties one device connection to one request and one response at a time. Navigate holds the
 * exchange lock from reset to result and goes through the private methods in turn: build, open the
 * session, send and read. The response getters take no lock and most give views into m_response,
 * so a thread that shares the client needs LockExchange for as long as it uses them.
 */
#pragma once

#include <windows.h>

#include <list>
#include <string>
#include <string_view>

#include "foundation/utils/os/sync.h"
#include "iostack/http/httpresponse.h"
#include "iostack/ihttpclient.h"

namespace RkIOStack {

// The HTTP client; IHTTPClient tells how it is shared and called. Locks are taken in this order: exchange,
// the connection's read lock, its write lock.
class CHTTPClient : public IHTTPClient, public IDisposableImpl {
public:
  // A null connection is accepted, but sessions and exchanges then fail with Error_InvalidArg
  // until Initialize supplies one.
  explicit CHTTPClient(IDeviceConnection* connection) : m_pIDeviceConnection(connection) {}

  HRESULT Initialize(IDeviceConnection* connection) override;
  // The root goes before the URI as it stands, with no slash added between the two.
  void SetRoot(std::wstring_view root) override { m_root = root; }
  const std::wstring& GetRoot() const override { return m_root; }

  HRESULT OpenSession(RkUtils::IProgressSink* progress, ULONG timeout) override;
  HRESULT CloseSession() override;
  HRESULT Navigate(IHTTPNavigateParams* params, RkUtils::IProgressSink* progress) override;
  HRESULT Navigate(std::wstring_view uri, HTTPRequestMethod method,
                   RkUtils::IProgressSink* progress) override;

  // A name that is not empty replaces the user name and password of the parameters in Navigate; an
  // empty one leaves them alone.
  void SetUserName(std::wstring_view userName) override { m_userName = userName; }
  void SetPassword(std::wstring_view password) override { m_password = password; }
  const std::wstring& GetRequest() const override { return m_request; }
  IDeviceConnection* GetDeviceConnection() const override { return m_pIDeviceConnection.get(); }

  ULONG GetStatusCode() const override { return m_response.GetStatusCode(); }
  std::string_view GetHeader() const override { return m_response.GetRawHeader(); }
  ULONG GetHeaderLength() const override { return ULONG(GetHeader().size()); }
  std::string_view GetContent() const override { return m_response.GetContent(); }
  ULONG GetContentLength() const override;
  const wchar_t* GetContentType() const override { return GetHeaderEntry(L"Content-Type"); }
  const wchar_t* GetHeaderEntry(const wchar_t* name) const override;
  void GetHeaders(HTTPHeaderMap& headers) const override { headers = m_response.GetHeaders(); }

  void LockExchange() override { m_exchangeLock.lock(); }
  void UnlockExchange() override { m_exchangeLock.unlock(); }

  // A connection that handles HTTP itself installs its response with these.
  void SetStatusCode(ULONG statusCode) { m_response.SetStatusCode(statusCode); }
  void SetContent(std::string_view bytes);
  void SetHeaders(std::string_view header);

  bool GetStringList(std::list<std::wstring>& strings) const;
  void ResetRequest();

private:
  // These four call each other downwards: the first opens and closes the session, the second
  // repeats after a 401, the third holds the read lock while the fourth reads.
  HRESULT ExchangeInSession(IHTTPNavigateParams& params, RkUtils::CProgressSteps& steps);
  HRESULT Exchange(IHTTPNavigateParams& params, RkUtils::CProgressSteps& steps);
  HRESULT SendAndReceive(IHTTPNavigateParams& params, RkUtils::CProgressSteps& steps);
  HRESULT ReadResponse(IHTTPNavigateParams& params, RkUtils::IProgressSink& progress);
  void SetupAuthentication();

  HRESULT BuildRequest(IHTTPNavigateParams& params);
  HRESULT DrainStaleData(RkUtils::IProgressSink& progress);
  HRESULT SendRequest(const IHTTPNavigateParams& params, RkUtils::CProgressSteps& exchangeSteps);
  HRESULT WriteAll(std::string_view bytes, const IHTTPNavigateParams& params,
                   RkUtils::IProgressSink& progress);
  HRESULT WriteData(std::string_view& bytes, const IHTTPNavigateParams& params,
                    RkUtils::IProgressSink& progress);

  RefPtr<IDeviceConnection> m_pIDeviceConnection;
  std::wstring m_root;
  std::wstring m_userName;
  std::wstring m_password;
  std::list<std::wstring> m_strings;

  // The repeat after a 401 enters Navigate again on the same thread, so the lock must let its
  // owner back in.
  RkUtils::CCriticalSection m_exchangeLock;
  // The object belongs to the caller. A repeat after a 401 has already nulled this when it returns
  // to the outer Navigate.
  IHTTPNavigateParams* m_pParams = nullptr;  // Null between exchanges.
  std::wstring m_request;
  CHTTPResponse m_response;
};

}  // namespace RkIOStack
