#pragma once

#include <string>

#include "devicemodel/documents/ixmldocument.h"

namespace RkDeviceModel {

// Makes the documents of all the resource types that a service knows, each with one reference.
class IXmlDocumentFactory : public virtual IDisposable {
public:
  virtual HRESULT Initialize() = 0;
  virtual HRESULT Deserialize(const std::wstring& type, const std::wstring& filePath,
                              IXmlDocument** document) = 0;
  virtual HRESULT DeserializeFromText(const std::wstring& type, const std::string& text,
                                      IXmlDocument** document) = 0;
  virtual HRESULT CreateEmptyDocument(const std::wstring& type, IXmlDocument** document) = 0;
};

}  // namespace RkDeviceModel
