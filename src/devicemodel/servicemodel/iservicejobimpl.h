#pragma once

#include <string>

#include "devicemodel/servicemodel/iservicejob.h"

namespace RkDeviceModel {

// Stores the properties that every job has. It takes no lock.
class IServiceJobImpl : public virtual IServiceJob {
public:
  void Name(const wchar_t* name) override;
  const wchar_t* Name() const override;
  void Type(uint32_t type) override;
  uint32_t Type() const override;
  void ProgressCallback(void* callback) override;
  void* ProgressCallback() const override;
  void JobResult(uint32_t result) override;
  uint32_t JobResult() const override;

protected:
  IServiceJobImpl(const wchar_t* name, uint32_t type);

private:
  std::wstring m_wstrName;
  uint32_t m_ulType;
  void* m_pProgressCallback = nullptr;
  uint32_t m_ulJobResult = 0;
};

}  // namespace RkDeviceModel
