/*
 * Turns the scanner's ScanCaps document into plain values and result codes. Each public method
 * hands Query a lambda; Query fetches the document, passes its ScanCaps element to the lambda and
 * turns a CXmlNotAccessibleException into E_SM_INFORMATIONNOTSUPPLIED. The lambdas can therefore
 * walk through required elements with Access, which throws at the first one missing, and use
 * ReadIfPresent or ReadList for optional ones. Schema texts become enum values through the mappers
 * built in the constructor. Nothing read is kept between calls.
 */
#include "scanservice/capabilities/scandataadaptorscancapshelper.h"

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/servicemodelerrors.h"
#include "scanservice/documents/optionalelements.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

using namespace RkScanXml::scan;
using RkLogging::CFunctionTrace;

// Both duplex limits start with this value and keep it unless the Duplex option is listed and an
// AdfDuplexer element exists. A caller that gets it has no limit read from the document.
constexpr uint32_t kUnreadDuplexLimit = 5;

// Makes absence an exception, so that several levels can be chained in one expression without a
// check at each. Call it just inside a lambda given to Query, which is where the exception is
// caught.
template <class Member>
typename Member::ItemType Access(const Member& member) {
  if (!member.exists()) throw CXmlNotAccessibleException(Member::ItemType::kClassName);
  return member.first();
}

CScanCaps AccessScanCaps(IXmlDocument* document) {
  return Access(IXmlDocument::GetDocument<RkScanXml::CRkScanXml>(document).ScanCaps);
}

// Platen and Adf each have their own InputSourceCaps, and a missing element at either level
// throws. Another source, None included, throws in the same way, so callers see it as information
// not supplied and not as a bad argument.
CInputSourceCaps AccessInputSourceCaps(const CScanCaps& caps, InputSource source) {
  switch (source) {
    case InputSource::Platen: return Access(Access(caps.Platen).InputSourceCaps);
    case InputSource::Adf: return Access(Access(caps.Adf).InputSourceCaps);
    default: throw CXmlNotAccessibleException(CInputSourceCaps::kClassName);
  }
}

// Gives the optional reads the same code for an absent value that Query gives for a missing
// required element.
HRESULT SuppliedIf(bool found) {
  return found ? S_OK : E_SM_INFORMATIONNOTSUPPLIED;
}

// Appends the value of every item in a list element, None for a text that is not recognised. False when
// there is no item.
template <class List, class Items, class Enum>
bool ReadList(const List& list, Items List::ItemType::*items, const CSchemaEnumMapper& mapper,
              std::vector<Enum>& values) {
  if (!list.exists()) return false;
  // The caller's list may already hold values, so success is judged by growth. With 2 values
  // before and an empty list element, the size is still 2 and the result is false.
  const size_t before = values.size();
  for (const auto& item : (list.first().*items).all()) {
    // The mapper's result is ignored and the new value counts either way: a list whose single text
    // is unknown adds one None and returns true.
    mapper.MapSchemaToEnum(item.value(), values.emplace_back());
  }
  return values.size() > before;
}

}  // namespace

// Each mapper gets a schema type and the number of one named enumerator. Anyone who adds to or
// renumbers these enums must check this list as well.
CScanDataAdaptorScanCapsHelper::CScanDataAdaptorScanCapsHelper(IXmlDocumentCache* cache)
    : m_mapperColorType(CColorTypeType::TypeInfo(), size_t(ColorType::Cyborg16)),
      m_mapperFormat(CFormatType::TypeInfo(), size_t(ScanFormat::Png)),
      m_mapperImageTransform(CImageTransformType::TypeInfo(), size_t(ImageTransform::BwThreshold)),
      m_mapperGrayRendering(CGrayRenderingType::TypeInfo(), size_t(GrayRendering::Blue)),
      m_mapperInputSourceOption(CInputSourceOptionType::TypeInfo(),
                                size_t(InputSourceOption::WidthKnownAtStart)),
      m_mapperAdfOption(CAdfOptionType::TypeInfo(), size_t(AdfOption::Duplex)),
      m_pIXmlDocumentCache(cache) {}

// The one place where the document is fetched and absence is translated. Outputs that `read` wrote
// before it threw keep those values, since nothing is rolled back.
template <class Read>
HRESULT CScanDataAdaptorScanCapsHelper::Query(CFunctionTrace& trace, const wchar_t* failure,
                                              Read read) const {
  RefPtr<IXmlDocument> document;
  const HRESULT hr = m_pIXmlDocumentCache->GetDocument(ResourceType::kScanCaps, document.put(), nullptr);
  if (FAILED(hr)) return trace.Fail(hr, L"CScanDataAdaptorScanCapsHelper::%s ScanCaps resource", failure);
  // A fetch can succeed and still hand over no document; that gets a code of its own, apart from a
  // fetch error and from a missing element.
  if (!document) return trace.Return(E_ACCESSDENIED);

  try {
    return trace.Return(read(AccessScanCaps(document.get())));
  } catch (const CXmlNotAccessibleException&) {
    // Just this exception type is handled. What the binding throws for a malformed number passes
    // through to the caller.
    return trace.Return(E_SM_INFORMATIONNOTSUPPLIED);
  }
}

// The member pointer picks the limit, so one body serves all the width, height and resolution
// queries. *value is written just when the element exists; after a failure the caller still has
// what it put there.
template <class Member>
HRESULT CScanDataAdaptorScanCapsHelper::QueryLimit(CFunctionTrace& trace, const wchar_t* failure,
                                                   InputSource source, Member CInputSourceCaps::*limit,
                                                   uint32_t* value) const {
  return Query(trace, failure, [&](const CScanCaps& caps) {
    return SuppliedIf(ReadIfPresent(AccessInputSourceCaps(caps, source).*limit, *value));
  });
}

// DeviceCaps and ModelName are both required here, and `name` changes only when both are found.
HRESULT CScanDataAdaptorScanCapsHelper::GetModelName(std::wstring& name) const {
  RK_TRACE(trace);
  const HRESULT hr = Query(trace, L"GetModelName: Unable to access", [&](const CScanCaps& caps) {
    name = Access(Access(caps.DeviceCaps).ModelName).value();
    return S_OK;
  });

  // Query calls trace.Fail just for a failed fetch, so a null document and a missing element get
  // their error line here.
  if (hr == E_ACCESSDENIED) {
    trace.Error(L"CScanDataAdaptorScanCapsHelper::GetModelName: E_ACCESSDENIED");
  } else if (hr == E_SM_INFORMATIONNOTSUPPLIED) {
    trace.Error(L"CScanDataAdaptorScanCapsHelper::GetModelName: E_SM_INFORMATIONNOTSUPPLIED");
  }
  return hr;
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMaxXRes(InputSource source, uint32_t* resolution) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMaxXRes: Unable to retrieve", source,
                    &CInputSourceCaps::MaxOpticalXResolution, resolution);
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMaxYRes(InputSource source, uint32_t* resolution) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMaxYRes: Unable to retrieve", source,
                    &CInputSourceCaps::MaxOpticalYResolution, resolution);
}

// The schema member read here has no axis: GetMinYRes reads the same MinResolution, so the two
// minimums are equal for a given source.
HRESULT CScanDataAdaptorScanCapsHelper::GetMinXRes(InputSource source, uint32_t* resolution) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMinXRes: Unable to access", source, &CInputSourceCaps::MinResolution,
                    resolution);
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMinYRes(InputSource source, uint32_t* resolution) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMinYRes: Unable to access", source, &CInputSourceCaps::MinResolution,
                    resolution);
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMaxWidth(InputSource source, uint32_t* width) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMaxWidth :Unable to retrieve", source, &CInputSourceCaps::MaxWidth, width);
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMinWidth(InputSource source, uint32_t* width) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMinWidth Unable to access", source, &CInputSourceCaps::MinWidth, width);
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMaxHeight(InputSource source, uint32_t* height) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMaxHeight Unable to access", source, &CInputSourceCaps::MaxHeight, height);
}

HRESULT CScanDataAdaptorScanCapsHelper::GetMinHeight(InputSource source, uint32_t* height) const {
  RK_TRACE(trace);
  return QueryLimit(trace, L"GetMinHeight Unable to access", source, &CInputSourceCaps::MinHeight, height);
}

// The capacity belongs to the Adf element itself and not to its InputSourceCaps, which is why no
// source is needed.
HRESULT CScanDataAdaptorScanCapsHelper::GetMaxAdfPages(uint32_t* pages) const {
  RK_TRACE(trace);
  return Query(trace, L"GetMaxAdfPages Unable to access", [&](const CScanCaps& caps) {
    return SuppliedIf(ReadIfPresent(Access(caps.Adf).FeederCapacity, *pages));
  });
}

HRESULT CScanDataAdaptorScanCapsHelper::GetResolutions(InputSource source,
                                                       std::vector<ResolutionEntry>& resolutions) const {
  RK_TRACE(trace);
  return Query(trace, L"GetResolutions Unable to access", [&](const CScanCaps& caps) {
    bool found = false;
    for (const auto& element :
         Access(AccessInputSourceCaps(caps, source).SupportedResolutions).Resolution.all()) {
      // The entry is appended before anything is known about it. An element with none of the four
      // children still leaves a default entry in the list, and if no element has any, the list has
      // grown although the query reports E_SM_INFORMATIONNOTSUPPLIED.
      ResolutionEntry& entry = resolutions.emplace_back();
      // The |= matters: it always runs the read on its right, whereas || would skip the remaining
      // fields once one was found. An element with just an XResolution of 300 makes the query
      // succeed and leaves the other fields at their defaults.
      found |= ReadIfPresent(element.XResolution, entry.XResolution);
      found |= ReadIfPresent(element.YResolution, entry.YResolution);
      found |= ReadIfPresent(element.NumCcd, entry.NumCcd);
      found |= ReadList(element.ColorTypes, &CColorTypesType::ColorType, m_mapperColorType, entry.ColorTypes);
    }
    return SuppliedIf(found);
  });
}

HRESULT CScanDataAdaptorScanCapsHelper::GetInputSourceOptions(InputSource source,
                                                              std::vector<InputSourceOption>& options) const {
  RK_TRACE(trace);
  return Query(trace, L"GetInputSourceOptions Unable to access", [&](const CScanCaps& caps) {
    return SuppliedIf(ReadList(AccessInputSourceCaps(caps, source).InputSourceOptions,
                               &CInputSourceOptionsType::InputSourceOption, m_mapperInputSourceOption,
                               options));
  });
}

HRESULT CScanDataAdaptorScanCapsHelper::GetColorEntries(std::vector<ColorEntry>& entries) const {
  RK_TRACE(trace);
  // Emptied before the fetch, so a failed query cannot leave the answers of an earlier one in the
  // list.
  entries.clear();
  return Query(trace, L"GetColorEntries Unable to access", [&](const CScanCaps& caps) {
    const CColorEntriesType elements = Access(caps.ColorEntries);
    entries.reserve(elements.ColorEntry.count());
    for (const auto& element : elements.ColorEntry.all()) {
      ColorEntry& entry = entries.emplace_back();
      // Without a ColorType element the entry stays in the list with its default type.
      if (element.ColorType.exists()) {
        m_mapperColorType.MapSchemaToEnum(element.ColorType.first().value(), entry.ColorType);
      }
      // The results of the three list reads are ignored, so an absent list just leaves that part
      // of the entry empty.
      ReadList(element.Formats, &CFormatsType::Format, m_mapperFormat, entry.Formats);
      ReadList(element.ImageTransforms, &CImageTransformsType::ImageTransform, m_mapperImageTransform,
               entry.ImageTransforms);
      ReadList(element.GrayRenderings, &CGrayRenderingsType::GrayRendering, m_mapperGrayRendering,
               entry.GrayRenderings);
    }
    // Success depends on the number of entries and not on their content, unlike in GetResolutions:
    // one empty ColorEntry element is enough.
    return SuppliedIf(!entries.empty());
  });
}

// The outputs are set before the fetch, so they are defined even when the query fails.
HRESULT CScanDataAdaptorScanCapsHelper::GetDuplexInfo(bool* duplex, uint32_t* maxWidth,
                                                      uint32_t* maxHeight) const {
  RK_TRACE(trace);
  *duplex = false;
  *maxWidth = *maxHeight = kUnreadDuplexLimit;
  return Query(trace, L"GetDuplexInfo Unable to access", [&](const CScanCaps& caps) {
    const CAdfType adf = Access(caps.Adf);
    const HRESULT hr = FindAdfOption(adf, AdfOption::Duplex, duplex);
    // The limits are read only when the option was found. With Duplex listed but no AdfDuplexer
    // element, the caller gets true, both limits at kUnreadDuplexLimit and the success of the
    // option search.
    if (*duplex && adf.AdfDuplexer.exists()) {
      *maxWidth = adf.AdfDuplexer.first().AdfDuplexMaxWidth.first().value32();
      *maxHeight = adf.AdfDuplexer.first().AdfDuplexMaxHeight.first().value32();
    }
    return hr;
  });
}

// A false answer can come with success or with an error: the option may be missing from a list
// that was read, or there may be no list at all. The code returned tells the two apart.
HRESULT CScanDataAdaptorScanCapsHelper::IsSinglePageSupported(bool* supported) const {
  RK_TRACE(trace);
  *supported = false;
  return Query(trace, L"IsSinglePageSupported Unable to access", [&](const CScanCaps& caps) {
    return FindAdfOption(Access(caps.Adf), AdfOption::SelectSinglePage, supported);
  });
}

// When the option is not there, the result is that of mapping the last one that is.
HRESULT CScanDataAdaptorScanCapsHelper::FindAdfOption(const CAdfType& adf, AdfOption wanted,
                                                      bool* found) const {
  // Stands when the options element exists but is empty. When the element itself is missing,
  // Access throws and Query returns the same code.
  HRESULT hr = E_SM_INFORMATIONNOTSUPPLIED;
  for (const auto& element : Access(adf.AdfOptions).AdfOption.all()) {
    AdfOption option{};
    hr = m_mapperAdfOption.MapSchemaToEnum(element.value(), option);
    *found = option == wanted;
    // Stopping is necessary, because the next item would overwrite *found. Searching for Duplex in
    // SelectSinglePage, Duplex gives false, then true, and ends there.
    if (*found) break;
  }
  return hr;
}

}  // namespace RkDeviceModel
