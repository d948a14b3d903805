#include <algorithm>
#include <cwctype>

#include "xmlbinding/declaration.h"
#include "xmlbinding/document.h"
#include "xmlbinding/dom.h"
#include "xmlbinding/exceptions.h"

namespace RkXml {
namespace {

using namespace Dom;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kDeclarationStart = "<?xml";
constexpr std::string_view kInstructionEnd = "?>";
// What follows the target of a declaration, and not of another instruction such as "xml-stylesheet".
constexpr std::string_view kWhiteSpace = " \t\r\n";

// How a text can begin, and what that says about its form.
struct Signature {
  std::string_view start;
  bool isMark;
  bool bigEndian;
};

constexpr Signature kSignatures[] = {
    {"\xFE\xFF", true, true},  {"\xFF\xFE", true, false},  {"\xEF\xBB\xBF", true, false},
    {{"\0<", 2}, false, true}, {{"<\0", 2}, false, false},
};

void Save(IXMLDOMDocument2* document, IUnknown* destination) {
  // S_FALSE says that nothing was written.
  const HRESULT hr = document->save(_variant_t(destination));
  if (hr != S_OK) throw _com_error(FAILED(hr) ? hr : E_FAIL);
}

bool IsDeclaration(const CNode& node) {
  DOMNodeType type = NODE_INVALID;
  Check(node.Get()->get_nodeType(&type));
  return type == NODE_PROCESSING_INSTRUCTION && GetString(node.Get(), &IXMLDOMNode::get_nodeName) == L"xml";
}

std::wstring DeclarationData(std::wstring_view encoding) {
  return L"version=\"1.0\" encoding=\"" + std::wstring(encoding) + L'"';
}

// The DOM writes in the encoding that the declaration names.
void Declare(IXMLDOMDocument2* document, std::wstring_view encoding) {
  ComPtr<IXMLDOMProcessingInstruction> declaration;
  Check(
      document->createProcessingInstruction(ToBstr(L"xml"), ToBstr(DeclarationData(encoding)), &declaration));

  const CNode first = CNode(document).FirstChild();
  ComPtr<IXMLDOMNode> result;
  if (IsDeclaration(first)) {
    Check(document->replaceChild(declaration.Get(), first.Get(), &result));
  } else {
    Check(
        document->insertBefore(declaration.Get(), _variant_t(static_cast<IDispatch*>(first.Get())), &result));
  }
}

// The line break that the DOM ends its text with, and puts after a declaration: LF alone in Wine's DOM.
const wchar_t* LineBreakOf(const Bytes& text) {
  const bool lineFeedAlone = text.size() >= 2 && text.back() == '\n' && text[text.size() - 2] != '\r';
  return lineFeedAlone ? L"\n" : L"\r\n";
}

Bytes Write(IXMLDOMDocument2* document) {
  ComPtr<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream));
  Save(document, stream.Get());

  STATSTG status{};
  Check(stream->Stat(&status, STATFLAG_NONAME));
  Check(stream->Seek({}, STREAM_SEEK_SET, nullptr));
  Bytes bytes(status.cbSize.QuadPart);
  Check(stream->Read(bytes.data(), ULONG(bytes.size()), nullptr));
  return bytes;
}

// "UTF-16" keeps its byte-order mark and no other encoding does; only "UTF-16BE" is big-endian.
void AdjustForm(Bytes& bytes, std::wstring encoding) {
  std::ranges::transform(encoding, encoding.begin(), towupper);
  const auto mentions = [&](const wchar_t* name) { return encoding.find(name) != encoding.npos; };
  const bool twoByteUnits = mentions(L"UTF-16") || mentions(L"UCS-2");
  if (!twoByteUnits && !mentions(L"UTF-8")) return;

  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto form =
      std::ranges::find_if(kSignatures, [&](auto& known) { return text.starts_with(known.start); });
  if (form == std::end(kSignatures)) return;

  if (form->isMark && encoding != L"UTF-16") bytes.erase(bytes.begin(), bytes.begin() + form->start.size());
  if (twoByteUnits && form->bigEndian != (encoding == L"UTF-16BE")) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  }
}

}  // namespace

void PutDeclaration(Bytes& text, std::wstring_view encoding) {
  const std::string_view written(reinterpret_cast<const char*>(text.data()), text.size());
  const bool hasOwn = written.size() > kDeclarationStart.size() && written.starts_with(kDeclarationStart) &&
                      kWhiteSpace.find(written[kDeclarationStart.size()]) != kWhiteSpace.npos;
  const size_t ownEnd = hasOwn ? written.find(kInstructionEnd) : written.npos;

  std::wstring declaration = L"<?xml " + DeclarationData(encoding) + L"?>";
  if (ownEnd == written.npos) declaration += LineBreakOf(text);
  const size_t replaced = ownEnd == written.npos ? 0 : ownEnd + kInstructionEnd.size();
  text.insert(text.erase(text.begin(), text.begin() + replaced), declaration.begin(), declaration.end());
}

Bytes CDocumentBase::SaveToBinary(std::wstring_view encoding) const try {
  const auto copy = CreateDocument();
  Save(AsDocument(m_node.Get()).Get(), copy.Get());
  // Wine's DOM never frees a document that it has written with a declaration. Without one every DOM writes
  // UTF-8, so for what is sent to a device the declaration is put in afterwards, in place of any that the DOM
  // writes of its own accord.
  const bool declareAfterwards = encoding == L"UTF-8" && !IsDeclaration(CNode(copy.Get()).FirstChild());
  if (!declareAfterwards) Declare(copy.Get(), encoding);

  Bytes bytes = Write(copy.Get());
  AdjustForm(bytes, std::wstring(encoding));
  if (declareAfterwards) PutDeclaration(bytes, encoding);
  return bytes;
} catch (const _com_error& error) {
  throw DataTargetUnavailableException(std::wstring(L"COM error while saving: ") + error.ErrorMessage());
}

}  // namespace RkXml
