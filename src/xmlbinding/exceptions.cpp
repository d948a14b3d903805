/*
 * Converts the message to UTF-8 first, because std::runtime_error holds only narrow text.
 */
#include "xmlbinding/exceptions.h"

#include "foundation/utils/stringutils.h"

namespace RkXml {

Exception::Exception(std::wstring_view message)
    : std::runtime_error(RkUtils::CStringUtils::Narrow(message, CP_UTF8)) {}

}  // namespace RkXml
