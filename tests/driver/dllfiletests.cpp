/*
 * Checks the built DLL as a file: exports, imports, header flags, version resource and type
 * library. The first three are read straight from the loaded image, where the module handle is the
 * base address to which the offsets in the headers are added. The version and the type library are
 * read by path through the Windows functions for them.
 */
#include <windows.h>

#include <gmock/gmock.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <map>

#include "corvane.h"
#include "foundation/utils/stringutils.h"
#include "tests/driver/builtdll.h"

namespace {

using Microsoft::WRL::ComPtr;
using testing::ElementsAre;

class DllFile : public testing::Test {
protected:
  void SetUp() override { ASSERT_NE(m_module, nullptr); }
  void TearDown() override { FreeLibrary(m_module); }

  // Offsets count from the base of the loaded image. They would not fit the bytes of the file on
  // disk, where sections lie at other positions.
  template <class T>
  const T* At(DWORD offset) const {
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(m_module) + offset);
  }

  const IMAGE_NT_HEADERS& Headers() const { return *At<IMAGE_NT_HEADERS>(At<IMAGE_DOS_HEADER>(0)->e_lfanew); }
  // Gives 0 if the image has no such directory, which the check for relocations below relies on.
  DWORD Directory(int index) const { return Headers().OptionalHeader.DataDirectory[index].VirtualAddress; }

  const HMODULE m_module = LoadLibraryW(Support::BuiltDllPath().c_str());
};

TEST_F(DllFile, ExportsTheFourFunctionsOfAComServerAndNoMore) {
  const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(Directory(IMAGE_DIRECTORY_ENTRY_EXPORT));
  std::vector<std::string> names;
  for (DWORD index = 0; index < exports->NumberOfNames; ++index) {
    // The table holds offsets and not pointers, so each name takes two steps. The format keeps it
    // sorted by name, which is why the test may expect a fixed order.
    names.push_back(At<char>(At<DWORD>(exports->AddressOfNames)[index]));
  }
  EXPECT_THAT(
      names, ElementsAre("DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"));
  // Counts functions exported by number alone as well, which the list of names would not show.
  EXPECT_EQ(exports->NumberOfFunctions, 4u);
}

TEST_F(DllFile, ImportsOnlyWhatComesWithWindows) {
  std::vector<std::wstring> names;
  // The table has no count; an entry whose Name is 0 ends it.
  for (auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(Directory(IMAGE_DIRECTORY_ENTRY_IMPORT)); library->Name;
       ++library) {
    // The case of these names depends on the import libraries, so they are compared in lower case.
    names.push_back(
        RkUtils::CStringUtils::ToLower(RkUtils::CStringUtils::Widen(At<char>(library->Name), CP_ACP)));
  }
  // An empty list would pass the subset check below, so one name that must be there proves that
  // the table was really read.
  EXPECT_THAT(names, testing::Contains(L"setupapi.dll"));
  EXPECT_THAT(names, testing::IsSubsetOf({L"advapi32.dll", L"cfgmgr32.dll", L"kernel32.dll", L"msvcrt.dll",
                                          L"ole32.dll", L"oleaut32.dll", L"setupapi.dll", L"shell32.dll",
                                          L"shlwapi.dll", L"user32.dll", L"version.dll"}));
}

TEST_F(DllFile, Is64BitRelocatableAndKeepsItsDataFromRunning) {
  constexpr WORD kProtections = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE |
                                IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
  EXPECT_EQ(Headers().FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
  EXPECT_EQ(Headers().OptionalHeader.DllCharacteristics & kProtections, kProtections);
  // The flag for a movable base is not enough by itself: without relocations the loader has
  // nothing to adjust the addresses with.
  EXPECT_NE(Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC), 0u);
}

TEST_F(DllFile, StatesItsVersion) {
  const std::wstring path = Support::BuiltDllPath();
  std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, block.size(), block.data()));
  // Will point into block, so block has to outlive it.
  void* fixed = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &bytes));
  // The high word is the major version: 1.0 passes and 0.9 does not.
  EXPECT_GE(HIWORD(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS), 1);
}

// What a type library says about its types, by name.
struct TypeSummary {
  GUID guid;
  TYPEKIND kind;
  ULONG size;
  WORD implemented;
};

// Index -1 asks for the name of the library itself. The text is copied before the BSTR is freed,
// and a failed call leaves the name null, which gives an empty text.
std::wstring NameOf(ITypeLib& library, int index) {
  BSTR name = nullptr;
  library.GetDocumentation(index, &name, nullptr, nullptr, nullptr);
  const std::wstring text = name ? name : L"";
  SysFreeString(name);
  return text;
}

std::map<std::wstring, TypeSummary> Summarise(ITypeLib& library) {
  std::map<std::wstring, TypeSummary> types;
  for (UINT index = 0; index < library.GetTypeInfoCount(); ++index) {
    ComPtr<ITypeInfo> type;
    TYPEATTR* about = nullptr;
    if (FAILED(library.GetTypeInfo(index, type.GetAddressOf())) || FAILED(type->GetTypeAttr(&about))) {
      continue;
    }
    // An interface has no instance size of its own, so the size of its vtable is taken, inherited
    // slots included. For a record it is the size of the structure.
    const ULONG size = about->typekind == TKIND_INTERFACE ? about->cbSizeVft : about->cbSizeInstance;
    types[NameOf(library, index)] = {about->guid, about->typekind, size, about->cImplTypes};
    // The attributes belong to the type info and are invalid after this, so the summary copies
    // what it needs first.
    type->ReleaseTypeAttr(about);
  }
  return types;
}

TEST_F(DllFile, HoldsATypeLibraryThatAgreesWithTheHeader) {
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library without registering it, so the test leaves the registry alone.
  ASSERT_EQ(LoadTypeLibEx(Support::BuiltDllPath().c_str(), REGKIND_NONE, library.GetAddressOf()), S_OK);
  EXPECT_EQ(NameOf(*library.Get(), -1), L"DRIVERLib");
  // Looking up a name that is missing adds an entry of zeros, so a lost type shows up as a failed
  // comparison.
  auto types = Summarise(*library.Get());

  EXPECT_EQ(types[L"scanner"].guid, CLSID_scanner);
  EXPECT_EQ(types[L"scanner"].implemented, 10);
  EXPECT_EQ(types[L"CORVANE_EVENT"].kind, TKIND_ALIAS);
  EXPECT_EQ(std::ranges::count_if(types, [](auto& type) { return type.second.kind == TKIND_INTERFACE; }), 11);
  EXPECT_EQ(types[L"IStiHandler"].guid, IID_IStiHandler);
  EXPECT_EQ(types[L"IStiHandler"].size, 10 * sizeof(void*));

// Takes the name and the size from one token, so a row cannot pair the name of one structure with
// the size of another. The sizes come from the header as compiled here and are compared with those
// in the type library; a difference would mean that hosts using the library see another layout.
#define RECORD(name) \
  { L"" #name, sizeof(name) }
  const std::pair<const wchar_t*, size_t> records[] = {
      RECORD(SCANNER_CAPABILITIES), RECORD(SCANNER_PARAMETERS),       RECORD(TONEMAP_PARAMETERS),
      RECORD(BUFFER_INFO),          RECORD(ADF_CAPABILITIES),         RECORD(ADF2_CAPABILITIES),
      RECORD(ADF3_CAPABILITIES),    RECORD(COMPRESSION_CAPABILITIES), RECORD(RESCCD_CAPABILITIES),
      RECORD(STI_EVENT_INFO),       RECORD(EVENT_CAPABILITIES),
  };
#undef RECORD
  for (const auto& [name, size] : records) EXPECT_EQ(types[name].size, size) << name;
}

}  // namespace
