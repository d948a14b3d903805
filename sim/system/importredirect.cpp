#include "sim/system/importredirect.h"

#include <system_error>

namespace Sim {
namespace {

template <class T>
T* At(HMODULE module, ULONG_PTR offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

// The same name can be imported more than once, from different libraries.
std::vector<void**> FindSlots(HMODULE module, std::string_view function) {
  if (!module) module = GetModuleHandleW(nullptr);
  const auto* headers = At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
  const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  if (!imports) return {};

  std::vector<void**> slots;
  for (auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports); library->Name; ++library) {
    void** slot = At<void*>(module, library->FirstThunk);
    for (auto* entry = At<IMAGE_THUNK_DATA>(module, library->OriginalFirstThunk); entry->u1.AddressOfData;
         ++entry, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(entry->u1.Ordinal)) continue;
      const char* name = At<char>(module, entry->u1.AddressOfData + offsetof(IMAGE_IMPORT_BY_NAME, Name));
      if (function == name) slots.push_back(slot);
    }
  }
  return slots;
}

bool WriteSlot(void** slot, void* target) {
  DWORD protection = 0;
  if (!VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection)) return false;
  InterlockedExchangePointer(slot, target);
  VirtualProtect(slot, sizeof(*slot), protection, &protection);
  return true;
}

}  // namespace

CImportRedirect::CImportRedirect(HMODULE module, std::string_view function, void* replacement) {
  for (void** slot : FindSlots(module, function)) {
    m_slots.push_back({slot, *slot});
    if (!WriteSlot(slot, replacement)) {
      throw std::system_error(int(GetLastError()), std::system_category(), "cannot write the import table");
    }
  }
}

CImportRedirect::~CImportRedirect() {
  for (const Slot& slot : m_slots) WriteSlot(slot.address, slot.previous);
}

void* CImportRedirect::Target(HMODULE module, std::string_view function) {
  const auto slots = FindSlots(module, function);
  return slots.empty() ? nullptr : *slots.front();
}

}  // namespace Sim
