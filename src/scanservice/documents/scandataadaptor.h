#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devicemodel/dataadaptorimpl.h"
#include "devicemodel/documents/ixmldocumentfactory.h"
#include "devicemodel/helpers/fwjobinfo.h"
#include "foundation/utils/refptr.h"
#include "scanservice/documents/scanrecords.h"

namespace RkDeviceModel {

// Turns the device's scan documents into plain values, and fetches each afresh. The service owns one for
// its capabilities and every job another; their callers take turns.
class CScanDataAdaptor : public CDataAdaptorImpl {
public:
  using CDataAdaptorImpl::CDataAdaptorImpl;

  HRESULT Initialize(RkUtils::IProgressSink* progress) override;

  // The queries behind IScanCapabilities, which says what they answer.
  HRESULT SetInputSource(InputSource source);
  HRESULT GetModelName(std::wstring& name);
  HRESULT GetMaxXRes(uint32_t* resolution);
  HRESULT GetMaxYRes(uint32_t* resolution);
  HRESULT GetMinXRes(uint32_t* resolution);
  HRESULT GetMinYRes(uint32_t* resolution);
  HRESULT GetMaxWidth(uint32_t* width);
  HRESULT GetMinWidth(uint32_t* width);
  HRESULT GetMaxHeight(uint32_t* height);
  HRESULT GetMinHeight(uint32_t* height);
  HRESULT GetResolutions(std::vector<ResolutionEntry>& resolutions);
  HRESULT GetInputSourceOptions(std::vector<InputSourceOption>& options);
  HRESULT GetColorEntries(std::vector<ColorEntry>& entries);
  HRESULT GetMaxAdfPages(uint32_t* pages);
  HRESULT GetDuplexInfo(bool* duplex, uint32_t* maxWidth, uint32_t* maxHeight);
  HRESULT IsSinglePageSupported(bool* supported);

  HRESULT GetScanSettingsPayload(IXmlDocumentFactory* factory, const ScanSettingsInfo& settings,
                                 IXmlDocument** out);

  // These give the job's state even when they fail afterwards. E_SM_INFORMATIONNOTSUPPLIED means that the
  // device has not written the page yet.
  HRESULT GetJobAndPageState(const std::wstring& jobUrl, FWJobState& jobState, PageState& pageState);
  // Succeeds with an empty record unless the job is being processed.
  HRESULT GetPreScanInfo(const std::wstring& jobUrl, FWJobState& jobState, PreScanPageInfo& info);
  // Succeeds with an empty record for a cancelled job.
  HRESULT GetPostScanInfo(const std::wstring& jobUrl, FWJobState& jobState, PostScanPageInfo& info);
  HRESULT EvaluateJobState(IXmlDocument* jobDocument, FWJobState& jobState);

  // The state is written whenever the status document could be fetched.
  HRESULT GetScannerState(ScannerState& state);
  HRESULT GetAdfState(AdfState& state);

private:
  HRESULT ReadJob(const std::wstring& jobUrl, RefPtr<IXmlDocument>& document, FWJobState& jobState);

  template <class State>
  HRESULT ReadStatus(const wchar_t* query, State ScanStatusInfo::*field, State& state);

  InputSource m_eInputSource = InputSource::None;
};

}  // namespace RkDeviceModel
