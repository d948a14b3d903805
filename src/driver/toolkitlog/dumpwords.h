/*
 * Constant tables that turn fields of the logged records into text. Those whose names end in Bits
 * have the form for CDumpText::Bits, which joins the words of the set bits in table order, so
 * blanks and bars are part of the words. The other DumpWord tables hold one word per code, as
 * CDumpText::Find and Name look them up by equality. The Option tables pair a bit with its own
 * identifier and an optional remark.
 */
#pragma once

#include "corvane.h"
#include "driver/toolkitlog/dumptext.h"

// The words for the bits and codes of the records. People search old logs for them, so their uneven blanks,
// bars and spellings stay.
namespace DumpWords {

// A bit that is shown by its name, and in a list of capabilities with a remark.
struct Option {
  ULONG bit;
  const wchar_t* name;
  // Empty rather than null when an entry has no remark, so it can be appended without a test.
  const wchar_t* remark = L"";
};

// #bit takes the argument as it is written, so the name is the identifier and not its value, and
// the L"" before it makes the joined literal wide. DUMP_OPTION(C_IR) becomes Option{C_IR, L"C_IR",
// }: the trailing comma is legal in braces, and remark keeps its default. The macro is undefined
// after the last Option table, so that it does not reach the files that include this header.
#define DUMP_OPTION(bit, ...)  \
  Option {                     \
    bit, L"" #bit, __VA_ARGS__ \
  }

// The names carry no blank at their end, while the remarks do, so the code that joins several
// names has to put the separator between them.
inline constexpr Option kScanOptions[] = {
    DUMP_OPTION(C_PREVIEW),
    DUMP_OPTION(C_QUALITY),
    DUMP_OPTION(C_PIXELCOORDINATES),
    DUMP_OPTION(C_BW_DITHER),
    DUMP_OPTION(C_IR),
    DUMP_OPTION(C_DEWARP),
    DUMP_OPTION(C_HW_ROTATE_90, L"(HW does rotation 90 degrees CW) "),
    DUMP_OPTION(C_HW_ROTATE_270, L"(HW does rotation 270 degrees CW) "),
    DUMP_OPTION(C_HW_ROTATE_UPRIGHT, L"(HW does upright rotation automatically) "),
    DUMP_OPTION(C_BW_THRESHOLD),
    DUMP_OPTION(C_TONEMAP_PARAMETERS),
    DUMP_OPTION(C_NOISE_REMOVAL),
    DUMP_OPTION(C_SHARPSMOOTH),
    DUMP_OPTION(C_CONTENT_TYPE),
    DUMP_OPTION(C_PAGECOORDINATES),
    DUMP_OPTION(C_DESCREEN),
    DUMP_OPTION(C_BLANK_PAGE_DETECT),
    DUMP_OPTION(C_BW_DITHER_BAYER),
    DUMP_OPTION(C_BW_DITHER_ERROR_DIFFUSION),
    DUMP_OPTION(C_AUTO_DESKEW),
    DUMP_OPTION(C_AUTO_CROP),
    DUMP_OPTION(C_AUTO_ORIENTATION),
    DUMP_OPTION(C_BW_THRESHOLD_AUTO),
    DUMP_OPTION(C_EDGE_ERASE),
    DUMP_OPTION(C_AUTO_EXPOSURE),
    DUMP_OPTION(C_AUTO_EXCLUSION_AREAS),
};

// The remarks tell similar bits apart, such as the two ELP modes by their speed and the three
// MPD_IGNORE bits by the third of the page they skip. C_ADF_MPD_IGNORE_LENGTH alone does not give
// the length, which its remark says comes through SetADFOptionValue().
inline constexpr Option kAdfOptions[] = {
    DUMP_OPTION(C_ADF_DUPLEX),
    DUMP_OPTION(C_ADF_SINGLEPAGE_FLOW),
    DUMP_OPTION(C_ADF_MULTIPAGE_FLOW),
    DUMP_OPTION(C_ADF_FAST_DUPLEX_MODE),
    DUMP_OPTION(C_ADF_FLIP_DUPLEX_PAGE_DATA),
    DUMP_OPTION(C_ADF_FLIP_DUPLEX_PAGE_DATA_SHORTSIDE),
    DUMP_OPTION(C_ADF_DPD_LENGTH, L"(Double Pick Detect for Length) "),
    DUMP_OPTION(C_ADF_MPD, L"(Multi-Pick Detect) "),
    DUMP_OPTION(C_ADF_LONGPAGE_MODE),
    DUMP_OPTION(C_ADF_BLACK_BACKGROUND, L"(use black background for ADF scan) "),
    DUMP_OPTION(C_ADF_DUPLEX_TABLET_LAYOUT, L"(duplex pages are bound top/bottom) "),
    DUMP_OPTION(C_ADF_OVERSCAN, L"(device can overscan page at top/bottom) "),
    DUMP_OPTION(C_ADF_MPD_IGNORE_TOP, L"(MultiPick Detect ignores top 1/3 of page) "),
    DUMP_OPTION(C_ADF_MPD_IGNORE_MIDDLE, L"(MultiPick Detect ignores middle 1/3 of page) "),
    DUMP_OPTION(C_ADF_MPD_IGNORE_BOTTOM, L"(MultiPick Detect ignores bottom 1/3 of page) "),
    DUMP_OPTION(C_ADF_ELP_MODE, L"(scan extra long pages at normal speed) "),
    DUMP_OPTION(C_ADF_ELP_MODE_SLOW, L"(scan extra long pages at slower 600dpi speed) "),
    DUMP_OPTION(C_ADF_MPD_IGNORE_LENGTH,
                L"(ignore custom length (must specify value with call to SetADFOptionValue() ))"),
};

inline constexpr Option kCompressionLongevities[] = {
    DUMP_OPTION(C_COMPRESS_WIRE_ONLY),
    DUMP_OPTION(C_COMPRESS_PASS_THRU),
};

inline constexpr Option kCompressionOptions[] = {
    DUMP_OPTION(C_COMPRESS_OPT_JPEG_LEVEL),
    DUMP_OPTION(C_COMPRESS_OPT_JPEG_PROGRESSIVE),
    DUMP_OPTION(C_COMPRESS_OPT_JPEG_CT, L"(cleartext) "),
    DUMP_OPTION(C_COMPRESS_OPT_JPEG_THUMBNAILS),
    DUMP_OPTION(C_COMPRESS_OPT_JPEG_422),
    DUMP_OPTION(C_COMPRESS_OPT_JPEG_420),
};

#undef DUMP_OPTION

// What a device can do.

inline constexpr DumpWord kScanModeBits[] = {
    {C_MODE_COLOR, L"COLOR "},
    {C_MODE_GREYSCALE, L"| GREYSCALE "},
    {C_MODE_BW, L"| BW "},
    {C_MODE_COLOR_S3L, L"| COLOR_S3L "},
    {C_MODE_COLOR_S3L_RAW, L"| COLOR_S3L_RAW "},
    {C_MODE_ACD_COLOR, L"| AutoDetect Color vs NonColor "},
    {C_MODE_ACD_CGB, L"| AutoDetect Color/Greyscale/Binary"},
};

// The bar belongs to every word but the first. Green and blue together give "GREEN | BLUE ", while
// red alone gives "| RED " with its bar in front. Moving an entry changes both the order and the
// place of the bars.
inline constexpr DumpWord kGreyChannelBits[] = {
    {C_GREY_GREEN, L"GREEN "},    {C_GREY_RED, L"| RED "},
    {C_GREY_BLUE, L"| BLUE "},    {C_GREY_NTSC, L"| NTSC Grey "},
    {C_GREY_CCD, L"| Grey CCD "}, {C_GREY_CCD_EMULATION, L"| Grey CCD Emulation"},
};

// With all three bits set the text is "BLACK | WHITE | PAGE COLOR". The last word has no blank at
// its end because nothing follows it.
inline constexpr DumpWord kFillColorBits[] = {
    {C_FILL_BLACK, L"BLACK "}, {C_FILL_WHITE, L"| WHITE "}, {C_FILL_PAGE_COLOR, L"| PAGE COLOR"}};

inline constexpr DumpWord kAutoCropBits[] = {{C_CROP_PAGE, L"Page Crop "},
                                             {C_CROP_CONTENT, L"| Content Crop"}};

// These words have no blank at the end, so Latin and Greek together read "Latin| Greek".
inline constexpr DumpWord kLanguageBits[] = {
    {C_LANGUAGE_LATIN, L"Latin"},
    {C_LANGUAGE_GREEK, L"| Greek"},
    {C_LANGUAGE_RUSSIAN, L"| RUSSIAN"},
    {C_LANGUAGE_JAPANESE, L"| JAPANESE"},
    {C_LANGUAGE_SIMP_CHINESE, L"| Simp Chinese"},
    {C_LANGUAGE_KOREAN, L"| Korean"},
    {C_LANGUAGE_TRAD_CHINESE, L"| Trad Chinese"},
};

// The words are the identifiers themselves; both bits give "C_STATE_CHANGEABLE | C_SW_CONTROL".
inline constexpr DumpWord kDuplexToggleBits[] = {{C_STATE_CHANGEABLE, L"C_STATE_CHANGEABLE "},
                                                 {C_SW_CONTROL, L"| C_SW_CONTROL"}};

// The blank stands before the bar here and not at the end of the word, so YCC and JPEG without
// NONE give " | C_COMPRESS_YCC | C_COMPRESS_JPEG". Bits tests each entry with &, so an entry shows
// only if its value has a bit in common with the field.
inline constexpr DumpWord kCompressionBits[] = {
    {C_COMPRESS_NONE, L"C_COMPRESS_NONE"},
    {C_COMPRESS_YCC, L" | C_COMPRESS_YCC"},
    {C_COMPRESS_JPEG, L" | C_COMPRESS_JPEG"},
    {C_COMPRESS_PNG, L" | C_COMPRESS_PNG"},
};

// A default is one code and not a set, hence the words of kCompressionBits without their bars.
// C_COMPRESS_PNG has no entry: for it Find returns null and Name gives its text for unknown codes.
inline constexpr DumpWord kDefaultCompressions[] = {
    {C_COMPRESS_NONE, L"C_COMPRESS_NONE"},
    {C_COMPRESS_YCC, L"C_COMPRESS_YCC"},
    {C_COMPRESS_JPEG, L"C_COMPRESS_JPEG"},
};

inline constexpr DumpWord kPixelOrders[] = {
    {C_ORDER_RGB, L"RGB"},
    {C_ORDER_BGR, L"BGR"},
    {C_ORDER_RGBABC, L"RGBABC"},
    {C_ORDER_BGRABC, L"BGRABC"},
    {C_ORDER_RGB_CYBORG, L"RGB_CYBORG"},
    {C_ORDER_BGR_CYBORG, L"BGR_CYBORG"},
};

inline constexpr DumpWord kAdfTypes[] = {{C_PATH_FLATBED, L"Platen/Flatbed"}, {C_PATH_SCROLL, L"Scroll Fed"}};

// What a host asks for.

inline constexpr DumpWord kScanModes[] = {
    {C_MODE_COLOR, L"COLOR"},         {C_MODE_GREYSCALE, L"GREYSCALE"},         {C_MODE_BW, L"BW"},
    {C_MODE_COLOR_S3L, L"COLOR_S3L"}, {C_MODE_COLOR_S3L_RAW, L"COLOR_S3L_RAW"},
};

// Holds the constants of kGreyChannelBits as single codes, so the words need no bars. The blanks
// at the end of some words are part of the logged text.
inline constexpr DumpWord kGreyChannels[] = {
    {C_GREY_RED, L"RED "},   {C_GREY_GREEN, L"GREEN"},   {C_GREY_BLUE, L"BLUE "},
    {C_GREY_NTSC, L"NTSC "}, {C_GREY_CCD, L"Grey CCD "}, {C_GREY_CCD_EMULATION, L"Grey CCD Emulation"},
};

inline constexpr DumpWord kScanMethods[] = {
    {C_METHOD_FLATBED, L"Flatbed"},
    {C_METHOD_ADF, L"ADF"},
    {C_METHOD_FLQ_POSITIVE, L"FLQ Positive"},
    {C_METHOD_FLQ_NEGATIVE, L"FLQ Negative"},
};

// "(default)" is only part of the word. A code without an entry is not shown as the top edge; Find
// returns null for it.
inline constexpr DumpWord kFeedEdges[] = {
    {C_FEED_TOP, L"Top Edge Feed (default)"},
    {C_FEED_LEFT, L"Left Edge Feed"},
    {C_FEED_BOTTOM, L"Bottom Edge Feed"},
    {C_FEED_RIGHT, L"Right Edge Feed"},
};

inline constexpr DumpWord kContentTypes[] = {
    {C_CONTENT_ANY, L"C_CONTENT_ANY"},
    {C_CONTENT_PHOTO, L"C_CONTENT_PHOTO"},
    {C_CONTENT_DOCUMENT, L"C_CONTENT_DOCUMENT"},
};

// The same constants as in kFillColorBits but in another spelling, "Black" against "BLACK", so a
// case-sensitive search finds only one of the two kinds of line.
inline constexpr DumpWord kFillColors[] = {
    {C_FILL_BLACK, L"Black"}, {C_FILL_WHITE, L"White"}, {C_FILL_PAGE_COLOR, L"Page Color"}};

inline constexpr DumpWord kAutoCropTypes[] = {{C_CROP_PAGE, L"Page Crop"}, {C_CROP_CONTENT, L"Content Crop"}};

// The codes are plain numbers and not the C_LANGUAGE_ constants of kLanguageBits, though both
// tables list the same seven languages in the same order. Code 3 gives "Russian"; 0 and 8 have no
// entry, and Name turns 8 into "unknown type: 0x8" by default.
inline constexpr DumpWord kLanguages[] = {
    {1, L"Latin"},        {2, L"Greek"},  {3, L"Russian"},      {4, L"Japanese"},
    {5, L"Simp Chinese"}, {6, L"Korean"}, {7, L"Trad Chinese"},
};

// The letters after C_ give the output for color pages and then for the rest: C is color, G
// greyscale, H halftone and B black and white. C_GH thus reads Color->Greyscale,
// NonColor->Halftone. A new entry must keep its letters and its words in step.
inline constexpr DumpWord kTwoWayMappings[] = {
    {C_CB, L"C_CB: Color->Color, NonColor->B/W)"},
    {C_CH, L"C_CH: Color->Color, NonColor->Halftone)"},
    {C_GB, L"C_GB: Color->Greyscale, NonColor->B/W)"},
    {C_GH, L"C_GH: Color->Greyscale, NonColor->Halftone)"},
    {C_GG, L"C_GG: Color->Greyscale, NonColor->Greyscale)"},
    {C_CG, L"C_CG: Color->Color, NonColor->Greyscale)"},
    {C_CC, L"C_CC: Color->Color, NonColor->Color)"},
    {C_HB, L"C_HB: Color->Halftone, NonColor->B/W)"},
};

// The same letters as in kTwoWayMappings, but with three places, since pages without color are
// split into greyscale and binary. C_CHB thus reads Color->Color, Greyscale->Halftone,
// Binary->B/W.
inline constexpr DumpWord kThreeWayMappings[] = {
    {C_CBB, L"C_CBB: Color->Color, Greyscale->B/W, Binary->B/W)"},
    {C_CHB, L"C_CHB: Color->Color, Greyscale->Halftone, Binary->B/W)"},
    {C_GBB, L"C_GBB: Color->Greyscale, Greyscale->B/W, Binary->B/W)"},
    {C_GHB, L"C_GHB: Color->Greyscale, Greyscale->Halftone, Binary->B/W)"},
    {C_GGG, L"C_GGG: Color->Greyscale, Greyscale->Greyscale, Binary->Greyscale)"},
    {C_CGG, L"C_CGG: Color->Color, Greyscale->Greyscale, Binary->Greyscale)"},
    {C_CGB, L"C_CGB: Color->Color, Greyscale->Greyscale, Binary->B/W)"},
    {C_CCB, L"C_CCB: Color->Color, Greyscale->Color, Binary->B/W)"},
    {C_CCC, L"C_CCC: Color->Color, Greyscale->Color, Binary->Color)"},
    {C_HBB, L"C_HBB: Color->Halftone, Greyscale->B/W, Binary->B/W)"},
    {C_CCG, L"C_CCG: Color->Color, Greyscale->Color, Binary->Greyscale)"},
    {C_CHG, L"C_CHG: Color->Color, Greyscale->Halftone, Binary->Greyscale)"},
    {C_GGB, L"C_GGB: Color->Greyscale, Greyscale->Greyscale, Binary->B/W)"},
    {C_HHB, L"C_HHB: Color->Halftone, Greyscale->Halftone, Binary->B/W)"},
    {C_GHG, L"C_GHG: Color->Greyscale, Greyscale->Halftone, Binary->Greyscale)"},
    {C_HGG, L"C_HGG: Color->Haltfone, Greyscale->Greyscale, Binary->Greyscale)"},
    {C_HHG, L"C_HHG: Color->Haltfone, Greyscale->Halftone, Binary->Greyscale)"},
};

}  // namespace DumpWords
