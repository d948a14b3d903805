#include "devicemodel/servicemodel/iservicejobimpl.h"

#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(ServiceModelLib);

namespace RkDeviceModel {

IServiceJobImpl::IServiceJobImpl(const wchar_t* name, uint32_t type)
    : m_wstrName(name ? name : L""), m_ulType(type) {}

void IServiceJobImpl::Name(const wchar_t* name) {
  RK_TRACE(trace);
  m_wstrName = name ? name : L"";
}

const wchar_t* IServiceJobImpl::Name() const {
  RK_TRACE(trace);
  return m_wstrName.c_str();
}

void IServiceJobImpl::Type(uint32_t type) {
  RK_TRACE(trace);
  m_ulType = type;
}

uint32_t IServiceJobImpl::Type() const {
  RK_TRACE(trace);
  return m_ulType;
}

void IServiceJobImpl::ProgressCallback(void* callback) {
  RK_TRACE(trace);
  m_pProgressCallback = callback;
}

void* IServiceJobImpl::ProgressCallback() const {
  RK_TRACE(trace);
  return m_pProgressCallback;
}

void IServiceJobImpl::JobResult(uint32_t result) {
  RK_TRACE(trace);
  m_ulJobResult = result;
}

uint32_t IServiceJobImpl::JobResult() const {
  RK_TRACE(trace);
  return m_ulJobResult;
}

}  // namespace RkDeviceModel
