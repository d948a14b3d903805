/*
 * Gives the XML binding tests a shared fixture: text goes in through the binary loader and comes
 * back through the binary writer, with COM initialised for the life of each test.
 */
#pragma once

#include <windows.h>

#include <comdef.h>
#include <gmock/gmock.h>

#include <string>

#include "foundation/utils/os/comapartment.h"
#include "xmlbinding/rkscanxml.h"

namespace Support {

class CBindingTest : public testing::Test {
protected:
  static RkScanXml::CRkScanXml Parse(std::string_view text) {
    return RkScanXml::CRkScanXml::LoadFromBinary(std::vector<uint8_t>(text.begin(), text.end()));
  }

  static std::string Save(const RkScanXml::CRkScanXml& document, const wchar_t* encoding = L"UTF-8") {
    const auto bytes = document.SaveToBinary(encoding);
    return {bytes.begin(), bytes.end()};
  }

  // Only the HRESULT is compared, so the wording of the error stays free.
  static auto ThrowsNullNode() {
    return testing::Throws<_com_error>(
        testing::ResultOf([](auto& error) { return error.Error(); }, E_POINTER));
  }

private:
  // As a fixture member it outlives the documents local to a test body.
  const RkUtils::CComApartment m_com{COINIT_MULTITHREADED};
};

}  // namespace Support
