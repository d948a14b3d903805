#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "devicemodel/documents/schemaenummapper.h"

// Reading a child element that may be absent, which leaves every destination as it was.
namespace RkDeviceModel {

// False for an absent element. Throws for a text that is no number or does not fit.
bool ReadIfPresent(const auto& member, uint32_t& number) {
  if (!member.exists()) return false;
  number = member.first().value32();
  return true;
}

bool ReadIfPresent(const auto& member, std::wstring& text) {
  if (!member.exists()) return false;
  text = member.first().value();
  return true;
}

void MapIfPresent(const auto& member, const CSchemaEnumMapper& mapper, auto& value, HRESULT& result) {
  if (member.exists()) result = mapper.MapSchemaToEnum(member.first().value(), value);
}

}  // namespace RkDeviceModel
