#include "devicemodel/documents/xmldocument.h"

#include <algorithm>

#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "xmlbinding/rkscanxml.h"
#include "xmlbinding/rkveskxml.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

constexpr wchar_t kEncoding[] = L"UTF-8";

}  // namespace

template <typename TDocument>
HRESULT CXmlDocument<TDocument>::GetResourceType(std::wstring& type) {
  RK_TRACE(trace);
  type = m_wstrResourceType;
  return trace.Return(S_OK);
}

template <typename TDocument>
HRESULT CXmlDocument<TDocument>::Serialize(std::string& text) {
  RK_TRACE(trace);
  text.clear();
  try {
    const auto bytes = m_document.SaveToBinary(kEncoding);
    text.assign(bytes.begin(), std::ranges::find(bytes, 0));
    return trace.Return(S_OK);
  } catch (...) {
    trace.ReturnCaught();
    return trace.Return(E_VKS_SERIALIZE_FAILED);
  }
}

template class CXmlDocument<RkScanXml::CRkScanXml>;
template class CXmlDocument<RkVeskXml::CRkVeskXml>;

}  // namespace RkDeviceModel
