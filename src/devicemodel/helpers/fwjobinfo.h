#pragma once

#include <cstdint>
#include <string>

namespace RkDeviceModel {

// Both enumerations follow the order of the jobs schema.
enum class FWJobState : uint32_t {
  None,
  Processing,
  ProcessingError,
  Blocked,
  Suspended,
  Canceled,
  Completed
};
enum class FWJobCategory : uint32_t {
  None,
  Print,
  Scan,
  ScanPreview,
  Copy,
  CopyPreview,
  FaxUpload,
  FwUpgrade,
  FaxPCSend,
  FaxTest,
};

// A job as the device's firmware sees it.
struct FWJobInfo {
  std::wstring JobUrl;
  FWJobState JobState = FWJobState::None;
  FWJobCategory JobCategory = FWJobCategory::None;
  std::wstring JobStateUpdate;
};

}  // namespace RkDeviceModel
