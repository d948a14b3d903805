#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "devicemodel/documents/ixmldocument.h"
#include "foundation/utils/format.h"
#include "xmlbinding/rkscanxml.h"
#include "xmlbinding/rkveskxml.h"

namespace RkDeviceModel {

// A Job element together with one of the children that other schemas add to it, and for which the binding
// has no member. A value for one thread.
template <class TElement>
class CJobWithXsAnyElement : public RkVeskXml::jobs::CJob {
public:
  CJobWithXsAnyElement(const RkVeskXml::jobs::CJob& job, std::wstring_view qualifiedName)
      : CJob(job), m_wstrElementName(qualifiedName.substr(qualifiedName.find(L':') + 1)) {}

  HRESULT Exists() {
    if (!m_element) FindElement();
    return m_element ? S_OK : E_FAIL;
  }

  TElement Get() const {
    if (m_element) return TElement(m_element);
    throw RkXml::DataSourceUnavailableException(
        RkUtils::Format(L"Unable to access xs:any element named \"%s\"", m_wstrElementName));
  }

private:
  // JobUrl, JobCategory, JobState and JobStateUpdate stand before any extension.
  static constexpr int kRequiredElements = 4;

  void FindElement() {
    int skipped = 0;
    for (RkXml::CNode child = GetNode().FirstChild(); child && !m_element; child = child.NextSibling()) {
      if (!child.IsElement() || skipped++ < kRequiredElements) continue;
      if (child.LocalName() == m_wstrElementName) m_element = child;
    }
  }

  const std::wstring m_wstrElementName;
  RkXml::CNode m_element;
};

using CJobWithScanJobElement = CJobWithXsAnyElement<RkScanXml::scan::CScanJob>;

// Leads from a device job's document to the scan job inside it.
class CJobDataAdaptorHelper {
public:
  // Throws CXmlNotAccessibleException when there is none.
  static RkScanXml::scan::CScanJob AccessScanJob(IXmlDocument* jobDocument);
};

}  // namespace RkDeviceModel
