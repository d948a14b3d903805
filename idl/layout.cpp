// Hosts that were compiled long ago pass these records, so a change of any size or offset must not build.

#include <cstddef>

#include "corvane.h"

// Holds a field of the record that the enclosing block calls Record.
#define AT(offset, field) static_assert(offsetof(Record, field) == offset)

// The event is held by its size alone, four bytes.
static_assert(sizeof(CORVANE_EVENT) == 4);

namespace ScannerCapabilities {
using Record = SCANNER_CAPABILITIES;
// The last field starts at 112, so 12 of the 124 bytes are reserve. A new field can take its room
// from there and leave the size and the earlier offsets alone.
static_assert(sizeof(Record) == 124);
AT(0, byModelNumber);
AT(16, wLampWarmupTime);
AT(18, wOpticalResolution);
AT(20, wMaximumXResolution);
AT(22, wMaximumYResolution);
AT(24, wMinimumResolution);
// A two-byte field at 24 ends at 26, but a four-byte one starts at a multiple of four, so 26 and
// 27 are padding. Packing the record to one or two bytes would pull this field down to 26 and stop
// the build.
AT(28, dwMaximumWidth);
AT(32, dwMinimumWidth);
AT(36, dwMaximumHeight);
AT(40, dwMinimumHeight);
AT(44, wRawPixelOrder);
AT(46, wPixelPacking);
AT(48, dwScanModesSupported);
AT(52, dwScanOptionsSupported);
AT(56, wGreyChannelsSupported);
AT(58, wPaperPath);
AT(60, wGammaTableSize);
AT(62, byColorBitsPerChannel);
// Eight bytes from here end at 78, as many as the colour field above has, and alignment to four
// then moves the gamma entries to 80.
AT(70, byGreyBitsPerChannel);
AT(80, dwGammaEntriesPerChannel);
AT(84, dwGammaMaxEntryValue);
AT(88, dwGammaBytesPerEntry);
// Only two bytes separate this field from dwGammaBytesPerEntry at 88, so that one is no wider than
// two bytes, despite its prefix. Widening it to four would push this field to 92.
AT(90, wMaxGreyCCDResolution);
AT(92, dwMaxRotationBytes);
AT(96, byCanSharpen);
AT(97, byCanSmooth);
AT(98, cSharpSmoothDefault);
AT(99, byNoiseRemovalDefault);
AT(100, byBlankPageSensitivityLevels);
AT(101, byACDsensitivityLevels);
AT(102, bySupportedFillColors);
AT(103, bySupportedAutoCropTypes);
AT(104, byACDsensitivityLevelsBW);
AT(106, wFiller);
AT(108, dwAutoOrientSupportedLanguages);
AT(112, wReserved);
}  // namespace ScannerCapabilities

namespace TonemapParameters {
using Record = TONEMAP_PARAMETERS;
// The fields fill the record without padding: 2 + 1 + 1 + 2 + 2 = 8 bytes.
static_assert(sizeof(Record) == 8);
AT(0, wGamma);
AT(2, byBrightness);
AT(3, byContrast);
AT(4, wHighlight);
AT(6, wShadow);
}  // namespace TonemapParameters

namespace ScannerParameters {
using Record = SCANNER_PARAMETERS;
static_assert(sizeof(Record) == 84);
AT(0, dwLeft);
AT(4, dwTop);
AT(8, dwWidth);
AT(12, dwLength);
AT(16, dwScanMode);
AT(20, dwScanOptions);
AT(24, byBitsPerChannel);
// The edge erase fields are scattered over 25, 54, 67 and 68, so they cannot be treated as an
// array. This one takes a byte that alignment would otherwise leave empty before 26.
AT(25, byEdgeEraseTop);
AT(26, wXResolution);
AT(28, wYResolution);
AT(30, wGreyChannel);
AT(32, wScanMethod);
AT(36, dwBWThreshold);
AT(40, wFeedEdge);
// 42 is no multiple of four, so the embedded record may need two-byte alignment at most. Its 8
// bytes end at 50, where the next field starts. A four-byte member in TONEMAP_PARAMETERS would
// move it to 44.
AT(42, tonemap);
AT(50, cSharpSmoothLevel);
AT(51, byNoiseRemovalLevel);
AT(52, byContentType);
AT(53, byBlankPageSensitivity);
AT(54, byEdgeEraseBottom);
AT(55, byFillColor);
AT(56, dwPageWidth);
AT(60, dwPageHeight);
AT(64, byAutoCropType);
AT(65, byACDmapping);
AT(66, byACDsensitivity);
AT(67, byEdgeEraseLeft);
AT(68, byEdgeEraseRight);
AT(69, byAutoOrientQualityMode);
AT(70, byACDsensitivityBW);
AT(71, byAutoOrientLanguage);
AT(72, byAutoXclusionTop);
AT(73, byAutoXclusionLeft);
AT(74, byAutoXclusionRight);
AT(75, byAutoXclusionBottom);
AT(76, wReserved);
}  // namespace ScannerParameters

namespace BufferInfo {
using Record = BUFFER_INFO;
static_assert(sizeof(Record) == 52);
AT(0, dwPixelWidth);
AT(4, dwPixelHeight);
AT(8, dwBytesPerLine);
AT(12, dwReserved);
}  // namespace BufferInfo

namespace AdfCapabilities {
using Record = ADF_CAPABILITIES;
static_assert(sizeof(Record) == 116);
AT(0, byHasADF);
AT(1, byModelNumber);
// There are 17 bytes from 1 to 18. A model number of 16 bytes, the room that SCANNER_CAPABILITIES
// has for it, ends at 17, and one byte of padding makes the next offset even.
AT(18, wADFType);
AT(20, wOpticalResolution);
AT(22, wMaximumXResolution);
AT(24, wMaximumYResolution);
AT(26, wMinimumResolution);
AT(28, dwMaximumWidth);
AT(32, dwMinimumWidth);
AT(36, dwMaximumHeight);
AT(40, dwMinimumHeight);
AT(44, dwScanModesSupported);
AT(48, dwScanOptionsSupported);
AT(52, wGreyChannelsSupported);
AT(54, wGammaTableSize);
AT(56, byColorBitsPerChannel);
AT(64, byGreyBitsPerChannel);
AT(72, dwGammaEntriesPerChannel);
AT(76, dwGammaMaxEntryValue);
AT(80, dwGammaBytesPerEntry);
AT(82, wMaxGreyCCDResolution);
AT(84, byCanSharpen);
AT(85, byCanSmooth);
AT(86, cSharpSmoothDefault);
AT(87, byNoiseRemovalDefault);
AT(88, byBlankPageSensitivityLevels);
AT(89, byACDsensitivityLevels);
AT(90, bySupportedFillColors);
AT(91, bySupportedAutoCropTypes);
AT(92, byACDsensitivityLevelsBW);
AT(94, wReserved1);
AT(96, dwAutoOrientSupportedLanguages);
AT(100, wReserved);
}  // namespace AdfCapabilities

namespace Adf2Capabilities {
using Record = ADF2_CAPABILITIES;
// Only the fields up to wADFType at 18 lie where ADF_CAPABILITIES has them. From 20 on the two
// records differ, so a pointer to one cannot be read as the other.
static_assert(sizeof(Record) == 188);
AT(0, byHasADF);
AT(1, byModelNumber);
AT(18, wADFType);
AT(20, byADFCanDetectEndOfPage);
AT(21, byADFFeedCanDetectLengthOfPage);
AT(24, dwADFOptionsSupported);
AT(28, wOpticalResolution);
AT(30, wMaximumXResolution);
AT(32, wMaximumYResolution);
AT(34, wMinimumResolution);
AT(36, dwMaximumWidth);
AT(40, dwMinimumWidth);
AT(44, dwMaximumHeight);
AT(48, dwMinimumHeight);
AT(52, dwDuplexMaximumWidth);
AT(56, dwDuplexMinimumWidth);
AT(60, dwDuplexMaximumHeight);
AT(64, dwDuplexMinimumHeight);
AT(68, dwScanModesSupported);
AT(72, dwScanOptionsSupported);
AT(76, wGreyChannelsSupported);
AT(78, byColorBitsPerChannel);
AT(86, byGreyBitsPerChannel);
AT(96, dwGammaEntriesPerChannel);
AT(100, dwGammaMaxEntryValue);
AT(104, dwGammaBytesPerEntry);
AT(106, wMaxGreyCCDResolution);
AT(108, dwLongPageMaximumHeight);
AT(112, dwDuplexLongPageMaximumHeight);
AT(116, dwOverscanYDelta);
AT(120, byCanSharpen);
AT(121, byCanSmooth);
AT(122, cSharpSmoothDefault);
AT(123, byNoiseRemovalDefault);
AT(124, byBlankPageSensitivityLevels);
AT(125, byACDsensitivityLevels);
AT(126, bySupportedFillColors);
AT(127, bySupportedAutoCropTypes);
AT(128, byACDsensitivityLevelsBW);
AT(129, byReserved1);
AT(130, wMaxELPResolution);
AT(132, dwELPMaximumHeight);
AT(136, dwDuplexELPMaximumHeight);
AT(140, dwAutoOrientSupportedLanguages);
AT(144, wReserved);
}  // namespace Adf2Capabilities

namespace Adf3Capabilities {
using Record = ADF3_CAPABILITIES;
static_assert(sizeof(Record) == 192);
AT(0, byHasADF);
AT(1, byModelNumber);
AT(18, wADFType);
AT(20, byADFCanDetectEndOfPage);
AT(21, byADFFeedCanDetectLengthOfPage);
// ADF2_CAPABILITIES has nothing at 22 and 23. This byte takes the first of them, and the two-byte
// field after it starts at 24, which moves the ADF options from 24 there to 28 here.
AT(22, byHasHWDuplexToggle);
AT(24, wHWDuplexToggleType);
AT(26, byADFReverseOrder);
AT(28, dwADFOptionsSupported);
AT(32, wOpticalResolution);
AT(34, wMaximumXResolution);
AT(36, wMaximumYResolution);
AT(38, wMinimumResolution);
AT(40, dwMaximumWidth);
AT(44, dwMinimumWidth);
AT(48, dwMaximumHeight);
AT(52, dwMinimumHeight);
AT(56, dwDuplexMaximumWidth);
AT(60, dwDuplexMinimumWidth);
AT(64, dwDuplexMaximumHeight);
AT(68, dwDuplexMinimumHeight);
AT(72, dwScanModesSupported);
AT(76, dwScanOptionsSupported);
AT(80, wGreyChannelsSupported);
AT(82, byColorBitsPerChannel);
AT(90, byGreyBitsPerChannel);
AT(100, dwGammaEntriesPerChannel);
AT(104, dwGammaMaxEntryValue);
AT(108, dwGammaBytesPerEntry);
AT(110, wMaxGreyCCDResolution);
// From the ADF options to the field above, everything lies 4 bytes later than in
// ADF2_CAPABILITIES. This field and the next add 4 more: dwLongPageMaximumHeight is at 108 there
// and at 116 here.
AT(112, wMaxFeederCapacity);
AT(114, wRotation);
AT(116, dwLongPageMaximumHeight);
AT(120, dwDuplexLongPageMaximumHeight);
AT(124, dwOverscanYDelta);
AT(128, byCanSharpen);
AT(129, byCanSmooth);
AT(130, cSharpSmoothDefault);
AT(131, byNoiseRemovalDefault);
AT(132, byBlankPageSensitivityLevels);
AT(133, byACDsensitivityLevels);
AT(134, bySupportedFillColors);
AT(135, bySupportedAutoCropTypes);
AT(136, byACDsensitivityLevelsBW);
AT(137, byReserved1);
AT(138, wMaxELPResolution);
AT(140, dwELPMaximumHeight);
AT(144, dwDuplexELPMaximumHeight);
AT(148, dwAutoOrientSupportedLanguages);
AT(152, wReserved);
}  // namespace Adf3Capabilities

namespace CompressionCapabilities {
using Record = COMPRESSION_CAPABILITIES;
static_assert(sizeof(Record) == 64);
AT(0, dwTypesOfCompression);
AT(4, dwDefaultCompressionType);
AT(8, dwCompressionLongevity);
AT(12, dwJPEGLevelMinimum);
AT(16, dwJPEGLevelMaximum);
AT(20, dwCompressionOptions);
AT(24, wMaxHWCompressionResolution);
AT(28, dwExcludeColorCompressionTypes);
AT(32, dwExcludeGreyscaleCompressionTypes);
AT(36, dwExcludeBWCompressionTypes);
AT(40, wReserved);
}  // namespace CompressionCapabilities

namespace ResccdDiscreteRes {
using Record = RESCCD_DISCRETE_RES;
// 2 + 2 + 1 = 5 bytes are rounded up to 6, so that the two-byte fields of the next element in an
// array stay on even offsets.
static_assert(sizeof(Record) == 6);
AT(0, wXRes);
AT(2, wYRes);
AT(4, byNumCCD);
}  // namespace ResccdDiscreteRes

namespace ResccdContinuousRes {
using Record = RESCCD_CONTINUOUS_RES;
static_assert(sizeof(Record) == 10);
AT(0, wMinXRes);
AT(2, wMaxXRes);
AT(4, wMinYRes);
AT(6, wMaxYRes);
AT(8, byNumCCD);
// The record ends at 10, so this flag is a single byte and not a four-byte BOOL.
AT(9, bXYSame);
}  // namespace ResccdContinuousRes

namespace ResccdCapabilities {
using Record = RESCCD_CAPABILITIES;
static_assert(sizeof(Record) == 524);
AT(0, wDiscreteResCount);
AT(2, wContinuousResCount);
// The 180 bytes from 4 to 184 hold exactly 30 records of 6 bytes, and the 300 from 184 to 484
// exactly 30 of 10. Another element size or count would move the fields behind them.
AT(4, wDiscreteRes);
AT(184, wContinuousRes);
AT(484, dwXMagCorrectDiscrete);
AT(488, dwReserved);
}  // namespace ResccdCapabilities

namespace StiEventInfo {
using Record = STI_EVENT_INFO;
static_assert(sizeof(Record) == 528);
AT(0, guid);
// The 512 bytes from 16 to the end are room for 256 UTF-16 units.
AT(16, szName);
}  // namespace StiEventInfo

namespace EventCapabilities {
using Record = EVENT_CAPABILITIES;
static_assert(sizeof(Record) == 48);
AT(0, dwAppEventsSupported);
AT(4, dwDriverEventsSupported);
AT(8, dwReserved);
}  // namespace EventCapabilities
