#pragma once

// The bits and codes that travel in the records and parameters of corvanescan.idl. The vocabulary is shared
// by a family of drivers; the capability records say which of it this device honours.

// dwDevIOType of OpenScannerSession and StiInitialize.
enum : unsigned long {
  C_IO_USB = 1,
  C_IO_NETWORK = 5,
};

// wLockType of LockScanner: who may use the scanner while it is locked.
enum : unsigned short {
  C_LOCK_PROCESS = 0,
  C_LOCK_THREAD = 1,
};

// Bits of dwScanModesSupported; dwScanMode holds exactly one.
enum : unsigned long {
  C_MODE_COLOR = 0x1,
  C_MODE_GREYSCALE = 0x2,
  C_MODE_BW = 0x4,
  C_MODE_COLOR_S3L = 0x8,
  C_MODE_COLOR_S3L_RAW = 0x10,
  C_MODE_ACD_COLOR = 0x20,
  C_MODE_ACD_CGB = 0x40,
};

// Bits of dwScanOptionsSupported and dwScanOptions.
enum : unsigned long {
  C_PREVIEW = 0x1,
  C_PIXELCOORDINATES = 0x2,
  C_QUALITY = 0x4,
  C_BW_DITHER = 0x8,
  C_IR = 0x10,
  C_DEWARP = 0x20,
  C_HW_ROTATE_90 = 0x80,
  C_HW_ROTATE_270 = 0x100,
  C_BW_THRESHOLD = 0x200,
  C_HW_ROTATE_UPRIGHT = 0x400,
  C_TONEMAP_PARAMETERS = 0x800,
  C_NOISE_REMOVAL = 0x1000,
  C_SHARPSMOOTH = 0x2000,
  C_CONTENT_TYPE = 0x4000,
  C_PAGECOORDINATES = 0x8000,
  C_DESCREEN = 0x10000,
  C_BLANK_PAGE_DETECT = 0x20000,
  C_BW_DITHER_BAYER = 0x40000,
  C_BW_DITHER_ERROR_DIFFUSION = 0x80000,
  C_AUTO_DESKEW = 0x100000,
  C_AUTO_CROP = 0x200000,
  C_AUTO_ORIENTATION = 0x400000,
  C_BW_THRESHOLD_AUTO = 0x800000,
  C_EDGE_ERASE = 0x1000000,
  C_AUTO_EXPOSURE = 0x2000000,
  C_AUTO_EXCLUSION_AREAS = 0x4000000,
};

// Bits of wGreyChannelsSupported; wGreyChannel holds one.
enum : unsigned short {
  C_GREY_RED = 0x1,
  C_GREY_GREEN = 0x2,
  C_GREY_BLUE = 0x4,
  C_GREY_NTSC = 0x8,
  C_GREY_CCD = 0x10,
  C_GREY_CCD_EMULATION = 0x20,
};

// wScanMethod.
enum : unsigned short {
  C_METHOD_FLATBED = 0,
  C_METHOD_ADF = 1,
  C_METHOD_FLQ_POSITIVE = 2,
  C_METHOD_FLQ_NEGATIVE = 3,
};

// wFeedEdge.
enum : unsigned short {
  C_FEED_TOP = 0,
  C_FEED_LEFT = 1,
  C_FEED_BOTTOM = 2,
  C_FEED_RIGHT = 3,
};

// byContentType.
enum : unsigned char {
  C_CONTENT_ANY = 0,
  C_CONTENT_PHOTO = 1,
  C_CONTENT_DOCUMENT = 2,
};

// byACDmapping with C_MODE_ACD_COLOR. The letters say what a colour page and any other page become: Colour,
// Greyscale, Halftone or Black and white.
enum : unsigned char {
  C_CB = 1,
  C_CH = 2,
  C_GB = 3,
  C_GH = 4,
  C_GG = 5,
  C_CG = 6,
  C_CC = 9,
  C_HB = 10,
};

// byACDmapping with C_MODE_ACD_CGB: what a colour, a greyscale and a binary page become.
enum : unsigned char {
  C_CBB = 1,
  C_CHB = 2,
  C_GBB = 3,
  C_GHB = 4,
  C_GGG = 5,
  C_CGG = 6,
  C_CGB = 7,
  C_CCB = 8,
  C_CCC = 9,
  C_HBB = 10,
  C_CCG = 11,
  C_CHG = 12,
  C_GGB = 13,
  C_HHB = 14,
  C_GHG = 15,
  C_HGG = 16,
  C_HHG = 17,
};

// Bits of bySupportedFillColors; byFillColor holds one.
enum : unsigned char {
  C_FILL_BLACK = 0x1,
  C_FILL_WHITE = 0x2,
  C_FILL_PAGE_COLOR = 0x4,
};

// Bits of bySupportedAutoCropTypes; byAutoCropType holds one.
enum : unsigned char {
  C_CROP_PAGE = 0x1,
  C_CROP_CONTENT = 0x2,
};

// Bits of dwAutoOrientSupportedLanguages. A byAutoOrientLanguage of n selects the bit 1 << (n - 1).
enum : unsigned long {
  C_LANGUAGE_LATIN = 0x1,
  C_LANGUAGE_GREEK = 0x2,
  C_LANGUAGE_RUSSIAN = 0x4,
  C_LANGUAGE_JAPANESE = 0x8,
  C_LANGUAGE_SIMP_CHINESE = 0x10,
  C_LANGUAGE_KOREAN = 0x20,
  C_LANGUAGE_TRAD_CHINESE = 0x40,
};

// wRawPixelOrder.
enum : unsigned short {
  C_ORDER_RGB = 1,
  C_ORDER_BGR = 2,
  C_ORDER_RGBABC = 3,
  C_ORDER_BGRABC = 4,
  C_ORDER_RGB_CYBORG = 5,
  C_ORDER_BGR_CYBORG = 6,
};

// wPixelPacking; any other value means planar.
enum : unsigned short {
  C_PACKING_PACKED = 1,
};

// wPaperPath and wADFType.
enum : unsigned short {
  C_PATH_FLATBED = 0,
  C_PATH_SCROLL = 1,
};

// Bits of dwADFOptionsSupported and of the argument of SetADFOptions.
enum : unsigned long {
  C_ADF_DUPLEX = 0x1,
  C_ADF_SINGLEPAGE_FLOW = 0x2,
  C_ADF_MULTIPAGE_FLOW = 0x4,
  C_ADF_FAST_DUPLEX_MODE = 0x8,
  C_ADF_FLIP_DUPLEX_PAGE_DATA = 0x10,
  C_ADF_FLIP_DUPLEX_PAGE_DATA_SHORTSIDE = 0x20,
  C_ADF_DPD_LENGTH = 0x40,
  C_ADF_MPD = 0x80,
  C_ADF_LONGPAGE_MODE = 0x100,
  C_ADF_BLACK_BACKGROUND = 0x200,
  C_ADF_DUPLEX_TABLET_LAYOUT = 0x400,
  C_ADF_OVERSCAN = 0x800,
  C_ADF_MPD_IGNORE_TOP = 0x1000,
  C_ADF_MPD_IGNORE_MIDDLE = 0x2000,
  C_ADF_MPD_IGNORE_BOTTOM = 0x4000,
  C_ADF_ELP_MODE = 0x8000,
  C_ADF_ELP_MODE_SLOW = 0x10000,
  C_ADF_MPD_IGNORE_LENGTH = 0x20000,
};

// Bits of wHWDuplexToggleType.
enum : unsigned short {
  C_STATE_CHANGEABLE = 0x1,
  C_SW_CONTROL = 0x2,
};

// Bits of the compression types: supported, default, excluded and selected.
enum : unsigned long {
  C_COMPRESS_NONE = 0x1,
  C_COMPRESS_YCC = 0x2,
  C_COMPRESS_JPEG = 0x4,
  C_COMPRESS_PNG = 0x8,
};

// Bits of dwCompressionLongevity.
enum : unsigned long {
  C_COMPRESS_WIRE_ONLY = 0x1,
  C_COMPRESS_PASS_THRU = 0x2,
};

// Bits of dwCompressionOptions.
enum : unsigned long {
  C_COMPRESS_OPT_JPEG_LEVEL = 0x1,
  C_COMPRESS_OPT_JPEG_PROGRESSIVE = 0x2,
  C_COMPRESS_OPT_JPEG_CT = 0x4,
  C_COMPRESS_OPT_JPEG_THUMBNAILS = 0x8,
  C_COMPRESS_OPT_JPEG_422 = 0x10,
  C_COMPRESS_OPT_JPEG_420 = 0x20,
};

// The tags of IHWProperty. The first is a string; reading it also refreshes the three values after it.
inline constexpr wchar_t PROPSTR_AIO_FRONTPANEL_SHORTCUT[] = L"PROPSTR_AIO_FRONTPANEL_SHORTCUT";
inline constexpr wchar_t PROPVAL_AIO_FRONTPANEL_DUPLEX[] = L"PROPVAL_AIO_FRONTPANEL_DUPLEX";
inline constexpr wchar_t PROP_AIO_FRONTPANEL_SCAN_CAPS[] = L"PROP_AIO_FRONTPANEL_SCAN_CAPS";
inline constexpr wchar_t PROP_AIO_FRONTPANEL_USER_TIMEOUT[] = L"PROP_AIO_FRONTPANEL_USER_TIMEOUT";
inline constexpr wchar_t PROP_AIO_FRONTPANEL_FLOW_STATE[] = L"PROP_AIO_FRONTPANEL_FLOW_STATE";

// Values of PROP_AIO_FRONTPANEL_FLOW_STATE.
enum : unsigned long {
  C_FLOW_NONE = 0,
  C_FLOW_SCAN_REQUESTED = 1,
  C_FLOW_NEW_PAGE_REQUESTED = 2,
  C_FLOW_PAGES_COMPLETE = 3,
};
