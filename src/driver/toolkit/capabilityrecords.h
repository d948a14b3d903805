#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "corvane.h"
#include "scanservice/iscancapabilities.h"

// What the platen's record and the feeder's records have in common.
namespace CapabilityRecords {

// A number of the device's in a field of 16 bits. One that is too large reads as the largest that fits.
inline USHORT ToWord(uint32_t value) {
  return static_cast<USHORT>(std::min<uint32_t>(value, UINT16_MAX));
}

// The colour entries of a device, in the toolkit's words.
struct ColorSupport {
  ULONG scanModes = 0;
  USHORT greyChannels = 0;
  bool canSharpen = false;
};

ColorSupport Summarise(const std::vector<RkDeviceModel::ColorEntry>& entries);

// As 8-bit text with a terminator, cut to fit.
void CopyModelName(RkDeviceModel::IScanCapabilities& device, std::span<BYTE> field);

// Fills the fields that do not depend on the input source.
template <class Record>
HRESULT DescribeImaging(RkDeviceModel::IScanCapabilities& device, Record& record) {
  CopyModelName(device, record.byModelNumber);
  record.dwGammaEntriesPerChannel = 0x10000;
  record.dwGammaMaxEntryValue = 0xFFFF;
  record.dwGammaBytesPerEntry = 2;

  std::vector<RkDeviceModel::ColorEntry> entries;
  const HRESULT hr = device.GetColorEntries(entries);
  const ColorSupport support = Summarise(entries);
  record.dwScanModesSupported = support.scanModes;
  record.wGreyChannelsSupported = support.greyChannels;
  if (support.scanModes & C_MODE_COLOR) record.byColorBitsPerChannel[0] = 8;
  if (support.scanModes & C_MODE_GREYSCALE) record.byGreyBitsPerChannel[0] = 8;
  if constexpr (std::is_same_v<Record, SCANNER_CAPABILITIES>) record.byCanSharpen = support.canSharpen;
  return hr;
}

// The two older feeder records, from the newest.
ADF_CAPABILITIES ToAdf(const ADF3_CAPABILITIES& feeder);
ADF2_CAPABILITIES ToAdf2(const ADF3_CAPABILITIES& feeder);

}  // namespace CapabilityRecords
