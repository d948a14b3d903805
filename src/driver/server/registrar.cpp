#include "driver/server/registrar.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/utils/os/handle.h"

namespace {

using Key = CRegistrar::Key;
using Removal = CRegistrar::Removal;

// Variables are replaced only after the script has been cut into words, so no module path can change its
// meaning.
class CScriptReader {
public:
  CScriptReader(std::wstring_view script, const CRegistrar::Variables& variables)
      : m_rest(script), m_variables(variables) {}

  Key ReadScript() {
    Key root;
    Expect(L"HKCR");
    Expect(L"{");
    ReadContents(root);
    Expect(L"");
    return root;
  }

private:
  static constexpr wchar_t kWhiteSpace[] = L" \t\r\n";

  void ReadContents(Key& key) {
    while (!Accept(L"}")) {
      if (Accept(L"val")) {
        const std::wstring name = ReadName();
        Expect(L"=");
        key.values[name] = ReadText();
      } else {
        key.subKeys.push_back(ReadKey());
      }
    }
  }

  Key ReadKey() {
    Key key;
    if (Accept(L"NoRemove")) key.removal = Removal::Never;
    if (Accept(L"ForceRemove")) key.removal = Removal::Always;
    key.name = ReadName();
    if (Accept(L"=")) key.values[L""] = ReadText();
    if (Accept(L"{")) ReadContents(key);
    return key;
  }

  // An empty name would make the removal of a key that of its parent.
  std::wstring ReadName() {
    std::wstring name = Expand(TakeWord());
    Require(!name.empty());
    return name;
  }

  std::wstring ReadText() {
    Expect(L"s");
    const std::wstring_view word = TakeWord();
    Require(word.size() >= 2 && word.starts_with(L'\'') && word.ends_with(L'\''));
    return Expand(word.substr(1, word.size() - 2));
  }

  std::wstring Expand(std::wstring_view word) const {
    if (!word.starts_with(L'%')) return std::wstring(word);
    const auto variable = m_variables.find(std::wstring(word));
    Require(variable != m_variables.end());
    return variable->second;
  }

  // Empty at the end of the script.
  std::wstring_view PeekWord() {
    m_rest.remove_prefix(std::min(m_rest.find_first_not_of(kWhiteSpace), m_rest.size()));
    const size_t closingQuote = m_rest.starts_with(L'\'') ? m_rest.find(L'\'', 1) : 0;
    return m_rest.substr(0, m_rest.find_first_of(kWhiteSpace, closingQuote));
  }

  std::wstring_view TakeWord() {
    const std::wstring_view word = PeekWord();
    m_rest.remove_prefix(word.size());
    return word;
  }

  bool Accept(std::wstring_view word) { return PeekWord() == word && TakeWord() == word; }
  void Expect(std::wstring_view word) { Require(Accept(word)); }

  static void Require(bool condition) {
    if (!condition) throw std::invalid_argument("The registration script is malformed.");
  }

  std::wstring_view m_rest;
  const CRegistrar::Variables& m_variables;
};

LSTATUS IgnoreMissing(LSTATUS status) {
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LSTATUS Write(HKEY open, const Key& key) {
  for (const auto& [name, text] : key.values) {
    const auto* data = reinterpret_cast<const BYTE*>(text.c_str());
    const auto bytes = DWORD((text.size() + 1) * sizeof(wchar_t));
    if (const LSTATUS status = RegSetValueExW(open, name.c_str(), 0, REG_SZ, data, bytes)) return status;
  }

  for (const Key& subKey : key.subKeys) {
    const wchar_t* name = subKey.name.c_str();
    LSTATUS status = subKey.removal == Removal::Always ? IgnoreMissing(RegDeleteTreeW(open, name)) : 0;
    RkUtils::UniqueRegKey created;
    if (!status) {
      status =
          RegCreateKeyExW(open, name, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, created.put(), nullptr);
    }
    if (!status) status = Write(created.get(), subKey);
    if (status) return status;
  }
  return ERROR_SUCCESS;
}

LSTATUS RemoveSubKeys(HKEY open, const Key& key);

LSTATUS Remove(HKEY parent, const Key& key) {
  const wchar_t* name = key.name.c_str();
  if (key.removal == Removal::Always) return RegDeleteTreeW(parent, name);

  RkUtils::UniqueRegKey open;
  if (const LSTATUS status = RegOpenKeyExW(parent, name, 0, KEY_READ | KEY_WRITE, open.put())) return status;
  if (const LSTATUS status = RemoveSubKeys(open.get(), key)) return status;

  wchar_t remaining[MAX_PATH];
  const bool isEmpty = RegEnumKeyW(open.get(), 0, remaining, MAX_PATH) == ERROR_NO_MORE_ITEMS;
  return key.removal == Removal::WhenEmpty && isEmpty ? RegDeleteKeyW(parent, name) : ERROR_SUCCESS;
}

LSTATUS RemoveSubKeys(HKEY open, const Key& key) {
  for (const Key& subKey : key.subKeys) {
    if (const LSTATUS status = IgnoreMissing(Remove(open, subKey))) return status;
  }
  return ERROR_SUCCESS;
}

}  // namespace

CRegistrar::CRegistrar(std::wstring_view script, const Variables& variables)
    : m_root(CScriptReader(script, variables).ReadScript()) {}

HRESULT CRegistrar::Register() const {
  const LSTATUS status = Write(HKEY_CLASSES_ROOT, m_root);
  return HRESULT_FROM_WIN32(status);
}

HRESULT CRegistrar::Unregister() const {
  const LSTATUS status = RemoveSubKeys(HKEY_CLASSES_ROOT, m_root);
  return HRESULT_FROM_WIN32(status);
}
