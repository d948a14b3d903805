#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace RkXml {

// Makes UTF-8 text begin with one XML declaration that names `encoding`: it takes the place of the
// declaration that the text begins with, or goes in front, followed by the line break that the text uses.
void PutDeclaration(std::vector<std::uint8_t>& text, std::wstring_view encoding);

}  // namespace RkXml
