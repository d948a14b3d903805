#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "devicemodel/cache/xmldocumentcache.h"
#include "devicemodel/cache/xmlfilecache.h"
#include "devicemodel/servicemodel/iservicemodelbase.h"
#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/refptr.h"
#include "foundation/utils/results.h"
#include "iostack/iofactory.h"

namespace RkDeviceModel {

// Builds and owns the stack beneath a service: connection, HTTP client, caches, document factories and data
// adaptor. `kFunctionTypes` packs up to four device function types, four bits each and the preferred one
// lowest. It takes no lock: after Initialize nothing in it changes, and what it owns guards itself.
template <class TService, class TAggregator, class TDataAdaptor, uint32_t kFunctionTypes>
class TServiceModelBase : public TService {
public:
  HRESULT Initialize(RkDeviceManager::IDevice* device, RkUtils::IProgressSink* progress,
                     FunctionTypeList functionTypes) override {
    RK_TRACE_IN(trace, ScanService);
    if (!functionTypes.empty()) m_functionTypes = std::move(functionTypes);

    HRESULT hr;
    try {
      hr = Build(device, progress);
    } catch (...) {
      hr = trace.ReturnCaught();
    }
    if (FAILED(hr)) Cleanup();
    return trace.Return(hr);
  }

  HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) override {
    RK_TRACE_IN(trace, ScanService);
    return trace.Return(m_pDataAdaptor ? m_pDataAdaptor->OpenSession(progress, openTimeoutMs) : E_UNEXPECTED);
  }

  HRESULT CloseSession() override {
    RK_TRACE_IN(trace, ScanService);
    return trace.Return(m_pDataAdaptor ? m_pDataAdaptor->CloseSession() : E_UNEXPECTED);
  }

  HRESULT GetDevice(RkDeviceManager::IDevice** device) override {
    RK_TRACE_IN(trace, ScanService);
    if (!device) return trace.Return(E_INVALIDARG);
    *device = m_pIDevice;
    return S_OK;
  }

  HRESULT GetHTTPClient(RkIOStack::IHTTPClient** client) override {
    RK_TRACE_IN(trace, ScanService);
    if (!client) return trace.Return(E_INVALIDARG);
    *client = m_pIHTTPClient.get();
    return S_OK;
  }

  HRESULT GetFriendlyName(std::wstring& name) override {
    RK_TRACE_IN(trace, ScanService);
    if (!m_pIDevice) return trace.Return(E_SM_NOTINITIALIZED);

    RkDeviceManager::IDeviceFunction* function = nullptr;
    if (m_pIDevice->HasFunction(kCurrentFunctionType)) {
      m_pIDevice->GetDeviceFunction(kCurrentFunctionType, &function);
    }
    if (!function) return trace.Return(E_SM_FUNCTIONNOTAVAILABLE);
    name = function->GetFriendlyName();
    return S_OK;
  }

  HRESULT GetFunctionTypes(FunctionTypeList& functionTypes) override {
    RK_TRACE_IN(trace, ScanService);
    functionTypes = m_functionTypes;
    return S_OK;
  }

  HRESULT PurgeXmlFileCache() override {
    RK_TRACE_IN(trace, ScanService);
    return trace.Return(m_pIXmlFileCache ? m_pIXmlFileCache->PurgeCache() : E_SM_NOTINITIALIZED);
  }

protected:
  TServiceModelBase() {
    for (uint32_t code = kFunctionTypes; code != 0; code >>= kBitsPerType) {
      m_functionTypes.push_back(RkDeviceManager::DeviceFunctionType(code & kTypeMask));
    }
  }

  ~TServiceModelBase() { Cleanup(); }

  RkDeviceManager::IDevice* m_pIDevice = nullptr;  // Borrowed.
  RefPtr<RkIOStack::IDeviceConnection> m_pIDeviceConnection;
  RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
  RefPtr<IXmlFileCache> m_pIXmlFileCache;
  RefPtr<IXmlDocumentFactory> m_pIXmlDocumentFactory;
  RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  RefPtr<TDataAdaptor> m_pDataAdaptor;

private:
  static constexpr uint32_t kBitsPerType = 4;
  static constexpr uint32_t kTypeMask = (1 << kBitsPerType) - 1;
  static constexpr auto kCurrentFunctionType =
      RkDeviceManager::DeviceFunctionType(kFunctionTypes & kTypeMask);

  // Null when the object cannot be made; each part of the stack has a result code of its own for that.
  template <class T, class... Args>
  static RefPtr<T> TryCreate(Args... args) noexcept {
    RK_TRACE_IN(trace, ScanService);
    try {
      return MakeRef<T>(args...);
    } catch (...) {
      trace.ReturnCaught();
      return nullptr;
    }
  }

  HRESULT Build(RkDeviceManager::IDevice* device, RkUtils::IProgressSink* progress) {
    RK_TRACE_IN(trace, ScanService);
    RkUtils::CProgressSteps steps(progress, 2);
    if (!steps.ReportProgress(0.0, 0)) return trace.Return(Error_Cancelled);
    if (!device) return trace.Return(E_INVALIDARG);
    if (!device->HasAnyOfFunctions(m_functionTypes)) return trace.Return(E_SM_FUNCTIONNOTAVAILABLE);

    m_pIDevice = device;
    RK_RETURN_IF_FAILED(trace, CreateTransport());
    RK_RETURN_IF_FAILED(trace, CreateDocumentCache());
    RK_RETURN_IF_FAILED(trace, CreateDataAdaptor());
    return trace.Return(DiscoverResources(steps));
  }

  HRESULT CreateTransport() {
    RK_TRACE_IN(trace, ScanService);
    trace.Info(L"Calling CIOFactory::CreateDeviceConnection (%s)", m_pIDevice->GetSerialNumber());
    m_pIDeviceConnection = RkIOStack::CIOFactory::CreateDeviceConnection(m_pIDevice, m_functionTypes);
    if (!m_pIDeviceConnection) return trace.Return(E_SM_NOCONNECTION);

    m_pIHTTPClient = RkIOStack::CreateHTTPClient(m_pIDeviceConnection.get());
    return trace.Return(m_pIHTTPClient ? S_OK : E_SM_NOHTTPCLIENT);
  }

  HRESULT CreateDocumentCache() {
    RK_TRACE_IN(trace, ScanService);
    m_pIXmlFileCache = TryCreate<CXmlFileCache>();
    if (!m_pIXmlFileCache) return trace.Return(E_SM_FILECACHECREATEFAILED);
    RK_RETURN_IF_FAILED(
        trace, m_pIXmlFileCache->Initialize(m_pIDevice->GetDisplayName(), m_pIDevice->GetSerialNumber(),
                                            m_pIDeviceConnection.get(), m_pIHTTPClient.get()));
    RK_RETURN_IF_FAILED(trace, CreateXmlDocumentFactoryAggregator());

    m_pIXmlDocumentCache = TryCreate<CXmlDocumentCache>(m_pIXmlDocumentFactory.get(), m_pIXmlFileCache.get());
    return trace.Return(m_pIXmlDocumentCache ? S_OK : E_SM_DOCCACHECREATEFAILED);
  }

  HRESULT CreateXmlDocumentFactoryAggregator() {
    RK_TRACE_IN(trace, ScanService);
    trace.Info(L"Allocating CXmlDocumentFactoryAggregator, %d bytes", sizeof(TAggregator));
    m_pIXmlDocumentFactory = TryCreate<TAggregator>();
    if (!m_pIXmlDocumentFactory) return trace.Return(E_SM_FACTORYCREATEFAILED);
    if (SUCCEEDED(m_pIXmlDocumentFactory->Initialize())) return S_OK;
    return trace.Fail(E_SM_FACTORYINITFAILED, L"Unable to initialize ConfigXmlFactory");
  }

  HRESULT CreateDataAdaptor() {
    RK_TRACE_IN(trace, ScanService);
    trace.Info(L"Allocating DataAdaptor, %d bytes", sizeof(TDataAdaptor));
    m_pDataAdaptor = TryCreate<TDataAdaptor>(m_pIXmlDocumentCache.get(), m_pIHTTPClient.get());
    return trace.Return(m_pDataAdaptor ? S_OK : E_SM_ADAPTORCREATEFAILED);
  }

  // The device is open only for this; Cleanup closes it when the caller gives up half-way.
  HRESULT DiscoverResources(RkUtils::CProgressSteps& steps) {
    RK_TRACE_IN(trace, ScanService);
    HRESULT hr = m_pDataAdaptor->OpenSession(&steps, 0);
    if (FAILED(hr)) {
      return trace.Fail(hr, L"Failed to open session with device for initialization, hr = %d", hr);
    }
    if (!steps.StepDone()) return trace.Return(Error_Cancelled);

    hr = m_pDataAdaptor->Initialize(&steps);
    if (FAILED(hr)) {
      trace.Error(L"Failed to initialize ConfigDataAdaptor, hr = %d", hr);
    } else if (!steps.StepDone()) {
      hr = Error_Cancelled;
    }

    if (const HRESULT closed = m_pDataAdaptor->CloseSession(); FAILED(closed)) {
      trace.Error(L"Failed to close device session for initialization, hr = %d", closed);
    }
    return trace.Return(hr);
  }

  void Cleanup() noexcept {
    RK_TRACE_IN(trace, ScanService);
    if (const HRESULT hr = m_pIXmlFileCache ? m_pIXmlFileCache->Terminate() : S_OK; FAILED(hr)) {
      trace.Error(L"Xml file cache returned %ld from Terminate ()", hr);
    }
    m_pIXmlFileCache.reset();
    m_pIXmlDocumentFactory.reset();
    m_pIXmlDocumentCache.reset();
    m_pDataAdaptor.reset();
    m_pIDeviceConnection.reset();

    // A session that its opener has left open ends with the service.
    if (m_pIHTTPClient) {
      trace.Info(L"********** HTTP CloseSession returned 0x%08X **********", m_pIHTTPClient->CloseSession());
    }
    m_pIHTTPClient.reset();
    m_pIDevice = nullptr;
  }

  FunctionTypeList m_functionTypes;
};

}  // namespace RkDeviceModel
