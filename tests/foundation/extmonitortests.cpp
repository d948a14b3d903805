#include "foundation/utils/os/comapartment.h"
#include "tests/foundation/logfixture.h"

namespace {

using namespace RkLogging;
using testing::ElementsAre;

// A monitor that is its own class object, and lives as long as the process, as the driver expects.
class CRecordingMonitor : public ILogMonitor, public IClassFactory {
public:
  explicit CRecordingMonitor(const wchar_t* classId) {
    CLSID id;
    CLSIDFromString(classId, &id);
    DWORD cookie;
    CoRegisterClassObject(id, static_cast<IClassFactory*>(this), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_ILogMonitor ? static_cast<ILogMonitor*>(this) : nullptr;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) *out = static_cast<IClassFactory*>(this);
    return *out ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID iid, void** out) override { return QueryInterface(iid, out); }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHODIMP Init(BSTR file, BSTR title) override {
    return Record(L"init " + std::wstring(file) + L'|', title);
  }
  STDMETHODIMP Close(BSTR program) override { return Record(L"close ", program); }
  STDMETHODIMP ClassEntered(BSTR name) override { return Record(L"class ", name); }
  STDMETHODIMP FunctionEntered(BSTR name) override { return Record(L"enter ", name); }
  STDMETHODIMP FunctionExited(BSTR name) override { return Record(L"exit ", name); }

  std::vector<std::wstring> calls;

private:
  HRESULT Record(const std::wstring& what, BSTR text) {
    calls.push_back(what + std::wstring(text, SysStringLen(text)));
    return S_OK;
  }
};

using ExternalMonitor = CLogFixture;

TEST_F(ExternalMonitor, HearsOfTheScopesThatItsFlagsAskForUntilItIsReplaced) {
  constexpr wchar_t kFirstClass[] = L"{5B0F6E10-63C1-4B5E-9B0A-1D2C3E4F5A61}";
  constexpr wchar_t kSecondClass[] = L"{5B0F6E10-63C1-4B5E-9B0A-1D2C3E4F5A62}";
  constexpr wchar_t kUnservedClass[] = L"{5B0F6E10-63C1-4B5E-9B0A-1D2C3E4F5A63}";
  const RkUtils::CComApartment apartment(COINIT_APARTMENTTHREADED);
  static CRecordingMonitor first(kFirstClass), second(kSecondClass);
  // They outlive the test, which may run again.
  first.calls.clear();
  second.calls.clear();

  Set(ProgramKey(), L"LogCategories", kScopes);
  Set(ProgramKey(), L"ExtMonitorCLSID", kFirstClass);
  Set(ProgramKey(), L"ExtMonitorFlags", 7);
  {
    CFunctionTrace outer(&m_first, nullptr, "A::CJob::Start", 1);
    CFunctionTrace inner(&m_second, nullptr, "A::CJob::Check", 2);
  }
  Set(ProgramKey(), L"ExtMonitorCLSID", kSecondClass);
  Set(ProgramKey(), L"ExtMonitorFlags", 4);
  Set(ProgramKey(), L"ExtMonitorParmFile", L"monitor.ini");
  LetTimePass(2 * kPollPeriodMs);
  CFunctionTrace(&m_first, nullptr, "B::CPage::Read", 3);
  // Replaced by a monitor that cannot be made, the second leaves the process with none, as the test found it.
  Set(ProgramKey(), L"ExtMonitorCLSID", kUnservedClass);
  LetTimePass(2 * kPollPeriodMs);
  CFunctionTrace(&m_first, nullptr, "B::CPage::Write", 4);

  EXPECT_THAT(first.calls,
              ElementsAre(L"init |<unknown>", L"class CJob", L"enter CJob::Start", L"enter CJob::Check",
                          L"exit CJob::Check", L"exit CJob::Start", L"close foundation_tests.exe"));
  EXPECT_THAT(second.calls, ElementsAre(L"init monitor.ini|monitor.ini", L"exit CPage::Read",
                                        L"close foundation_tests.exe"));
}

}  // namespace
