/*
 * Loads the built DLL and calls its exports by name, much as COM would, to check class lookup,
 * object identity, aggregation and lifetime without any registration. The last test registers the
 * DLL through regsvr32, creates the class by name and undoes it all again. DllCanUnloadNow answers
 * for the whole module, so a reference that one step leaves behind changes the answer that a later
 * step gets.
 */
#include <windows.h>

#include <comcat.h>
#include <gtest/gtest.h>
#include <olectl.h>
#include <wrl/client.h>

#include <thread>

#include "corvane.h"
#include "foundation/utils/os/comapartment.h"
#include "foundation/utils/os/registry.h"
#include "sim/devicetree/guidtext.h"
#include "sim/system/importredirect.h"
#include "tests/driver/builtdll.h"
#include "tests/support/childprocess.h"

namespace {

using Microsoft::WRL::ComPtr;

const IID kInterfaces[] = {IID_IScanner,           IID_IADF,         IID_IADF2,   IID_IADF3,
                           IID_IHWProperty,        IID_ICompression, IID_IResCCD, IID_IStiHandler,
                           IID_ILampInstantWarmup, IID_IEventNotify};

// A refused interface comes back as an empty pointer, because QueryInterface has to clear its
// output when it fails.
ComPtr<IUnknown> Query(IUnknown* object, REFIID iid) {
  ComPtr<IUnknown> found;
  object->QueryInterface(iid, reinterpret_cast<void**>(found.GetAddressOf()));
  return found;
}

// A host's object that aggregates the scanner, and counts the references that it is given.
struct Outer : IUnknown {
  // Answers IUnknown itself, so that host and scanner look like one object, and passes the rest to
  // the inner object. That needs inner to be set first.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown) return inner->QueryInterface(iid, object);
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  // Just counts and never deletes, since the object lives on the stack of its test.
  STDMETHODIMP_(ULONG) Release() override { return --references; }

  ULONG references = 0;
  ComPtr<IUnknown> inner;
};

class ComServer : public testing::Test {
protected:
  void SetUp() override { ASSERT_NE(m_module, nullptr); }

  template <class Function>
  Function* Export(const char* name) const {
    // The step through void* avoids warnings about a cast between unrelated function types.
    // Callers take the type from the header's declaration with decltype, so the signature is
    // written down once.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
  }

  HRESULT CanUnload() const { return Export<decltype(DllCanUnloadNow)>("DllCanUnloadNow")(); }
  HRESULT GetClassObject(REFCLSID classId, REFIID iid, void** object) const {
    return Export<decltype(DllGetClassObject)>("DllGetClassObject")(classId, iid, object);
  }

  ComPtr<IClassFactory> Factory() const {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(GetClassObject(CLSID_scanner, IID_PPV_ARGS(factory.GetAddressOf())), S_OK);
    return factory;
  }

  // Drops what object held before the call, so one variable can serve several attempts. The
  // factory is a temporary and is released before this returns.
  HRESULT Create(IUnknown* outer, REFIID iid, ComPtr<IUnknown>& object) const {
    return Factory()->CreateInstance(outer, iid, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
  }

  const HMODULE m_module = LoadLibraryW(Support::BuiltDllPath().c_str());
};

TEST_F(ComServer, ServesOnlyItsOwnClass) {
  // Starts out non-null, so the check below proves that the failed call cleared it.
  void* object = this;
  EXPECT_EQ(GetClassObject(IID_IScanner, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(GetClassObject(CLSID_scanner, IID_IScanner, &object), E_NOINTERFACE);
  EXPECT_EQ(GetClassObject(CLSID_scanner, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ComServer, MakesOneObjectWithTenInterfaces) {
  ComPtr<IUnknown> object;
  ASSERT_EQ(Create(nullptr, IID_IUnknown, object), S_OK);
  for (const IID& iid : kInterfaces) {
    const auto found = Query(object.Get(), iid);
    ASSERT_TRUE(found);
    // COM compares objects by their IUnknown pointer, so each interface must lead back to the same
    // one.
    EXPECT_EQ(Query(found.Get(), IID_IUnknown).Get(), object.Get());
  }
  // One pointer for both means one vtable, so calls through the older interface run the same
  // methods as calls through the newest.
  EXPECT_EQ(Query(object.Get(), IID_IADF).Get(), Query(object.Get(), IID_IADF3).Get());
  EXPECT_FALSE(Query(object.Get(), IID_IEventCallback));
}

TEST_F(ComServer, IsInUseWhileAnObjectOrAServerLockRemains) {
  ComPtr<IUnknown> object;
  EXPECT_EQ(Create(nullptr, IID_IDispatch, object), E_NOINTERFACE);
  // A refused interface destroys the new object again, and that has to undo its share of the
  // module's count.
  EXPECT_EQ(CanUnload(), S_OK);

  ASSERT_EQ(Create(nullptr, IID_IScanner, object), S_OK);
  EXPECT_EQ(CanUnload(), S_FALSE);
  // The lock is taken before the object goes, so that afterwards it alone keeps the module in use.
  // It belongs to the module and not to the factory: this factory is released at once, and the
  // unlock goes through a separate request for one.
  Factory()->LockServer(TRUE);
  object.Reset();
  EXPECT_EQ(CanUnload(), S_FALSE);
  Factory()->LockServer(FALSE);
  EXPECT_EQ(CanUnload(), S_OK);
}

TEST_F(ComServer, CanBeAggregated) {
  Outer outer;
  // With an outer object a host may ask for IUnknown alone. It needs the inner object's own
  // IUnknown to control its lifetime; every other interface passes its references to the outer
  // object.
  EXPECT_EQ(Create(&outer, IID_IScanner, outer.inner), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(Create(&outer, IID_IUnknown, outer.inner), S_OK);
  // The inner object must not count a reference on its outer one, or the two would keep each other
  // alive for ever.
  EXPECT_EQ(outer.references, 0u);
  {
    const auto feeder = Query(&outer, IID_IADF);
    EXPECT_EQ(outer.references, 1u);
    // An interface of the scanner leads to the outer object's identity, while the inner IUnknown
    // below still answers with itself.
    EXPECT_EQ(Query(feeder.Get(), IID_IUnknown).Get(), &outer);
    EXPECT_EQ(Query(outer.inner.Get(), IID_IUnknown).Get(), outer.inner.Get());
  }
  EXPECT_EQ(outer.references, 0u);
  EXPECT_EQ(CanUnload(), S_FALSE);
  outer.inner.Reset();
  EXPECT_EQ(CanUnload(), S_OK);
}

TEST_F(ComServer, LeavesNothingBehindWhenItsConstructionFails) {
  // The event cannot be made, so the constructor fails half way. The error must reach the caller,
  // and the module must not go on counting an object that never came to be.
  const auto failing = SIM_FAIL(m_module, CreateEventW, nullptr, ERROR_NOT_ENOUGH_MEMORY);
  ComPtr<IUnknown> object;
  EXPECT_EQ(Create(nullptr, IID_IScanner, object), E_OUTOFMEMORY);
  EXPECT_FALSE(object);
  EXPECT_EQ(CanUnload(), S_OK);
}

TEST_F(ComServer, StaysLoaded) {
  FreeLibrary(m_module);
  EXPECT_EQ(GetModuleHandleW(L"corvanerestscan.dll"), m_module);
}

TEST_F(ComServer, StopsRegisteringAtTheFirstFailure) {
  // RegCreateKeyExW returns its error code and does not use the last error, hence the code as the
  // result and 0 for the other.
  const auto denied = SIM_FAIL(m_module, RegCreateKeyExW, ERROR_ACCESS_DENIED, 0);
  // Stands in for the real function so that nothing is written even if registration wrongly goes
  // on.
  const auto notReached = SIM_REDIRECT(m_module, RegisterTypeLib, [](auto...) {
    ADD_FAILURE() << "It went on to the type library.";
    return S_OK;
  });
  EXPECT_EQ(Export<decltype(DllRegisterServer)>("DllRegisterServer")(), E_ACCESSDENIED);
}

// Silent mode matters here, as a message box would hold up an unattended run. The quotes keep a
// path with blanks in one piece.
DWORD RunRegsvr32(const std::wstring& options) {
  return Support::CChildProcess(L"regsvr32 /s " + options + L" \"" + Support::BuiltDllPath() + L"\"").Wait();
}

// No value means that the key does not exist; an empty text means that it does, but without this
// value. The category entries below depend on that difference. A null name reads the key's default
// value.
std::optional<std::wstring> ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
  const auto open = RkUtils::Registry::Open(HKEY_CLASSES_ROOT, key);
  return open ? RkUtils::Registry::ReadText(open.get(), name).value_or(L"") : std::optional<std::wstring>();
}

HRESULT CreateByProgId(const wchar_t* progId, COINIT model) {
  HRESULT hr = E_FAIL;
  // A thread keeps the apartment model it first chose, so each creation gets a thread of its own.
  // The join makes hr ready to read. The object is declared after the apartment and so is released
  // before COM shuts down.
  std::jthread([&] {
    const RkUtils::CComApartment apartment(model);
    CLSID classId;
    ComPtr<IScanner> object;
    hr = CLSIDFromProgID(progId, &classId);
    if (SUCCEEDED(hr)) {
      hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.GetAddressOf()));
    }
  }).join();
  return hr;
}

TEST(Registration, MakesTheClassCreatableByNameUntilItIsUndone) {
  // COM does not follow a private HKEY_CLASSES_ROOT, so the tests that need the real one take turns. The end
  // of the process ends this one's.
  const HANDLE turn = CreateMutexW(nullptr, FALSE, L"CorvaneTests.Registration");
  // An abandoned mutex is accepted as well: it is the normal case after another test process has
  // ended while holding its turn.
  ASSERT_NE(WaitForSingleObject(turn, INFINITE), WAIT_FAILED);

  const std::wstring classId = Sim::GuidText(CLSID_scanner);
  const std::wstring libraryId = Sim::GuidText(LIBID_DRIVERLib);
  const std::wstring classKey = L"CLSID\\" + classId;
  const std::wstring categories = classKey + L"\\Implemented Categories\\";
  // One table serves both directions: each entry must be there after registration and be gone
  // after removal.
  const std::pair<std::wstring, std::wstring> entries[] = {
      {L"CORVANEDriver.scanner.1", L"scanner Class"},
      {L"CORVANEDriver.scanner", L"scanner Class"},
      {L"CORVANEDriver.scanner\\CurVer", L"CORVANEDriver.scanner.1"},
      {classKey, L"scanner Class"},
      {classKey + L"\\ProgID", L"CORVANEDriver.scanner.1"},
      {classKey + L"\\VersionIndependentProgID", L"CORVANEDriver.scanner"},
      {classKey + L"\\InprocServer32", Support::BuiltDllPath()},
      {classKey + L"\\TypeLib", libraryId},
      {categories + Sim::GuidText(CATID_CorvaneScanner), L""},
      {categories + Sim::GuidText(CATID_CorvaneFeeder), L""},
      {categories + Sim::GuidText(CATID_CorvaneStiHandler), L""},
      {L"TypeLib\\" + libraryId + L"\\1.0\\409\\win64", Support::BuiltDllPath()},
  };

  ASSERT_EQ(RunRegsvr32(L""), 0u);
  for (const auto& [key, text] : entries) EXPECT_EQ(ClassesValue(key), text) << key;
  EXPECT_EQ(ClassesValue(classKey + L"\\InprocServer32", L"ThreadingModel"), L"Both");
  EXPECT_EQ(CreateByProgId(L"CORVANEDriver.scanner", COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CreateByProgId(L"CORVANEDriver.scanner.1", COINIT_MULTITHREADED), S_OK);

  ASSERT_EQ(RunRegsvr32(L"/u"), 0u);
  for (const auto& [key, text] : entries) EXPECT_EQ(ClassesValue(key), std::nullopt) << key;
  // The parent key holds the classes of all other programs too, so the removal must stop at this
  // class's own key.
  EXPECT_TRUE(ClassesValue(L"CLSID"));
}

}  // namespace
