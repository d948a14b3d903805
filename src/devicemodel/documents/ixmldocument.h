#pragma once

#include <windows.h>

#include <string>

#include "foundation/utils/disposable.h"

namespace RkDeviceModel {

// A device document of either binding, with its resource type. Only the thread that made it may use it.
class IXmlDocument : public virtual IDisposable {
public:
  virtual HRESULT GetResourceType(std::wstring& type) = 0;

  // The document as UTF-8 text.
  virtual HRESULT Serialize(std::string& text) = 0;

  // The binding's view of the document, defined in xmldocument.h. Throws CXmlNotAccessibleException for
  // null and for a document of the other binding.
  template <typename TDocument>
  static TDocument GetDocument(IXmlDocument* document);
};

}  // namespace RkDeviceModel
