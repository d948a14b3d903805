#include <algorithm>
#include <iterator>
#include <optional>

#include "foundation/utils/os/handle.h"
#include "foundation/utils/results.h"
#include "xmlbinding/document.h"
#include "xmlbinding/dom.h"
#include "xmlbinding/exceptions.h"

namespace RkXml {
namespace {

using namespace Dom;

// Sixteen references multiply a text by 324 at most, so together these keep a document below 22 MB.
constexpr std::ptrdiff_t kMaxReferencesWithEntities = 16;
constexpr size_t kMaxSizeWithEntities = 64 * 1024;

// The parser has no setting that limits what entities expand to, and expands them while it loads, so a
// document that declares any is judged beforehand. Dropping the zero bytes makes UTF-16 searchable too.
bool MayBeEntityBomb(std::span<const std::uint8_t> bytes) {
  std::string text;
  std::ranges::remove_copy(bytes, std::back_inserter(text), 0);
  if (text.find("<!ENTITY") == text.npos) return false;
  return text.size() > kMaxSizeWithEntities ||
         std::ranges::count(text, '&') + std::ranges::count(text, '%') > kMaxReferencesWithEntities;
}

[[noreturn]] void ThrowParseError(const std::wstring& source, const std::wstring& reason) {
  throw DataSourceUnavailableException(source + L"Parse error while loading: " + reason);
}

CNode Parse(std::span<const std::uint8_t> bytes, const std::wstring& source) {
  if (MayBeEntityBomb(bytes)) ThrowParseError(source, L"The entities could expand to too much text.");

  _variant_t array;
  array.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
  if (!array.parray) throw _com_error(E_OUTOFMEMORY);
  array.vt = VT_ARRAY | VT_UI1;
  std::ranges::copy(bytes, static_cast<std::uint8_t*>(array.parray->pvData));

  // The parse error says more than the result of the call, so it alone decides.
  const auto document = CreateDocument();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->load(array, &loaded);

  ComPtr<IXMLDOMParseError> error;
  LONG code = 0;
  Check(document->get_parseError(&error));
  Check(error->get_errorCode(&code));
  if (code != 0) ThrowParseError(source, GetString(error.Get(), &IXMLDOMParseError::get_reason));
  return CNode(document.Get());
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path) {
  const RkUtils::UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;

  std::vector<std::uint8_t> bytes;
  std::uint8_t block[4096];
  for (DWORD read = 0; ReadFile(file.get(), block, sizeof block, &read, nullptr);) {
    if (read == 0) return bytes;
    bytes.insert(bytes.end(), block, block + read);
  }
  return std::nullopt;
}

}  // namespace

CNode CDocumentBase::Load(std::span<const std::uint8_t> bytes) {
  return bytes.empty() ? CNode() : Parse(bytes, {});
}

// The DOM is not given the path: it would take it for a URL, in which '#' and '%' mean something else.
CNode CDocumentBase::Load(const std::wstring& path) {
  const std::wstring source = path + L": ";
  const auto bytes = ReadWholeFile(path);
  if (!bytes) ThrowParseError(source, _com_error(RkUtils::LastErrorResult()).ErrorMessage());
  return Parse(*bytes, source);
}

}  // namespace RkXml
