#include "iostack/http/wiretext.h"

#include "foundation/utils/stringutils.h"

namespace RkIOStack {
namespace {

constexpr UINT kWireCodePage = 1252;

}  // namespace

std::string ToWireText(std::wstring_view text) {
  return RkUtils::CStringUtils::Narrow(text, kWireCodePage, WC_NO_BEST_FIT_CHARS);
}

std::wstring FromWireText(std::string_view bytes) {
  return RkUtils::CStringUtils::Widen(bytes, kWireCodePage);
}

}  // namespace RkIOStack
