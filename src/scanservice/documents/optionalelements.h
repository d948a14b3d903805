#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "devicemodel/documents/schemaenummapper.h"

// Reading a child element that may be absent, which leaves every destination as it was.
namespace RkDeviceModel {

// Throws for a text that is no number or does not fit.
void ReadIfPresent(const auto& member, uint32_t& number) {
  if (member.exists()) number = member.first().value32();
}

void ReadIfPresent(const auto& member, std::wstring& text) {
  if (member.exists()) text = member.first().value();
}

void MapIfPresent(const auto& member, const CSchemaEnumMapper& mapper, auto& value, HRESULT& result) {
  if (member.exists()) result = mapper.MapSchemaToEnum(member.first().value(), value);
}

}  // namespace RkDeviceModel
