#pragma once

#include <string>
#include <string_view>

#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

// Makes the request conditional, unless the tag is empty or too long for one header line.
inline void AddEntityTag(RkIOStack::IHTTPNavigateParams& params, std::wstring_view entityTag) {
  constexpr std::wstring_view kName = L"If-None-Match";
  constexpr size_t kLongestLine = 260;
  constexpr size_t kLongestTag = kLongestLine - kName.size() - std::wstring_view(L": \r\n").size();
  if (!entityTag.empty() && entityTag.size() <= kLongestTag) params.AddExtraHeader(kName, entityTag);
}

// Empty when the response has no such header. The caller holds the client's exchange lock.
inline std::wstring ResponseHeader(const RkIOStack::IHTTPClient& client, const wchar_t* name) {
  const wchar_t* value = client.GetHeaderEntry(name);
  return value ? value : L"";
}

}  // namespace RkDeviceModel
