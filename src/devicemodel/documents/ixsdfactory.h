#pragma once

#include <string>

#include "devicemodel/documents/ixmldocument.h"

namespace RkDeviceModel {

// Makes the documents of one resource type, each with one reference.
class IXsdFactory : public virtual IDisposable {
public:
  virtual std::wstring GetResourceType() const = 0;
  virtual HRESULT Deserialize(const std::wstring& filePath, IXmlDocument** document) = 0;
  virtual HRESULT DeserializeFromText(const std::string& text, IXmlDocument** document) = 0;
  virtual HRESULT CreateEmptyDocument(IXmlDocument** document) = 0;
};

}  // namespace RkDeviceModel
