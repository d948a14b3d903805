#pragma once

#include <cstdint>
#include <string>

#include "scanservice/scantypes.h"

namespace RkDeviceModel {

// Each value is the 1-based position of its text in the schema's enumeration, so the order is fixed.

enum class PageState : uint32_t {
  None,
  CanceledByClient,
  CanceledByDevice,
  PreparingScan,
  ReadyToUpload,
  UploadCompleted,
  Uploading,
};

constexpr bool IsCancelled(PageState state) {
  return state == PageState::CanceledByClient || state == PageState::CanceledByDevice;
}

enum class ImageOrientation : uint32_t { None, Normal, Rotated180, RowMirror, VerticalInvert };

enum class ScannerState : uint32_t {
  None,
  Idle,
  BusyWithScanJob,
  Calibrating,
  CalibrationFailure,
  MotorFailure,
  AdfError,
  BusyWithPrintJob,
  BusyWithCopyJob,
  BusyWithFaxJob,
  BusyWithNonScanJob,
};

enum class AdfState : uint32_t {
  None,
  CoverOpen,
  Empty,
  Loaded,
  Jammed,
  FeedingPaper,
  PickFailure,
  Scanning
};

// The geometry of a page's data, in pixels, lines and bytes.
struct ScanBufferInfo {
  uint32_t ImageWidth = 0;
  uint32_t ImageHeight = 0;
  uint32_t BytesPerLine = 0;
  bool Cooked = false;
};

// The device's announcement of a page.
struct PreScanPageInfo {
  uint32_t PageNumber = 0;
  RkDeviceModel::PageState PageState{};
  ScanBufferInfo BufferInfo;
  std::wstring BinaryURL;
  RkDeviceModel::ScanFormat ScanFormat{};
  RkDeviceModel::ImageOrientation ImageOrientation{};
};

// The device's word on how a page ended.
struct PostScanPageInfo {
  uint32_t PageNumber = 0;
  RkDeviceModel::PageState PageState{};
  uint32_t TotalLines = 0;
};

// The initial values are what an absent element reads as.
struct ScanStatusInfo {
  RkDeviceModel::ScannerState ScannerState = RkDeviceModel::ScannerState::Idle;
  RkDeviceModel::AdfState AdfState = RkDeviceModel::AdfState::CoverOpen;
};

}  // namespace RkDeviceModel
