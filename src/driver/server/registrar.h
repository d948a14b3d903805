#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Writes the registry entries of a registration script, or takes them away again. One thread uses it.
//
//   HKCR {                                  the only root
//     NoRemove CLSID {                      stays at unregistration
//       ForceRemove %CLSID% = s 'text' {    is removed with all it holds, and at registration made afresh
//         InprocServer32 = s '%MODULE%' {   goes at unregistration, unless it holds someone else's keys
//           val ThreadingModel = s 'Both'
//
// Words are separated by white space. A word or text that is the name of a variable stands for its value.
class CRegistrar {
public:
  using Variables = std::map<std::wstring, std::wstring>;

  // Throws std::invalid_argument for a script that it does not understand.
  CRegistrar(std::wstring_view script, const Variables& variables);

  // Each stops at the first failure, and undoes nothing.
  HRESULT Register() const;
  HRESULT Unregister() const;

  enum class Removal { WhenEmpty, Never, Always };

  struct Key {
    std::wstring name;
    Removal removal = Removal::WhenEmpty;
    // The default value has the empty name.
    std::map<std::wstring, std::wstring> values;
    std::vector<Key> subKeys;
  };

private:
  Key m_root;
};
