#include "iostack/iofactory.h"

#include "foundation/logging/functiontrace.h"
#include "iostack/connection/iousb.h"

RK_LOG_MODULE(IOAbstraction);

namespace RkIOStack {

RefPtr<IDeviceConnection> CIOFactory::CreateDeviceConnection(
    RkDeviceManager::IDevice* device, const RkDeviceManager::DeviceFunctionTypes& functionTypes) noexcept {
  RK_TRACE(trace);
  try {
    if (!device || device->GetConnectionType() != RkDeviceManager::ConnectionType::USB) return nullptr;
    auto connection = MakeRef<CIOUSB>();
    if (SUCCEEDED(trace.Return(connection->Initialize(device, functionTypes)))) return connection;
  } catch (...) {
    trace.ReturnCaught();
  }
  return nullptr;
}

}  // namespace RkIOStack
