#include "foundation/utils/systemtimewrapper.h"

#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {

SystemTimeWrapper::SystemTimeWrapper(const FILETIME& time) noexcept {
  RK_TRACE(trace);
  if (!FileTimeToSystemTime(&time, this)) {
    trace.Error(
        L"SystemTimeWrapper::SystemTimeWrapper(const FILETIME&): Failed conversion from FILETIME to "
        L"SYSTEMTIME.");
    *this = {};
  }
}

}  // namespace RkUtils
