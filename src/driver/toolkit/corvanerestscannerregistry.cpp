// The device's registry key: finding it and reading it.

#include <windows.h>

#include <devguid.h>

#include "driver/toolkit/corvanerestscanner.h"
#include "foundation/utils/os/registryapi.h"
#include "foundation/utils/os/setupapi.h"
#include "foundation/utils/sxsconfig.h"

using RkUtils::UniqueRegKey;

namespace {

constexpr wchar_t kFriendlyName[] = L"FriendlyName";
constexpr wchar_t kCreateFileName[] = L"CreateFileName";
constexpr wchar_t kDeviceData[] = L"DeviceData";
constexpr wchar_t kProductFolder[] = L"ProductFolder";

UniqueRegKey OpenImageClassKey(REGSAM access) {
  return UniqueRegKey(g_setupApi.SetupDiOpenClassRegKey(&GUID_DEVCLASS_IMAGE, access));
}

// The raw status is returned, not an HRESULT, so that callers can log the reason.
LSTATUS OpenKey(HKEY parent, const wchar_t* name, UniqueRegKey& key) {
  return g_registryApi.RegOpenKeyExW(parent, name, KEY_READ, key.put());
}

// Empty after a failure.
LSTATUS ReadText(HKEY key, const wchar_t* name, std::wstring& text) {
  // The last character is never written, and ends a value that was stored without a terminator.
  wchar_t buffer[MAX_PATH + 1]{};
  // The size leaves out the extra character, so at most 260 characters are read. A longer value
  // fails with ERROR_MORE_DATA and yields an empty text.
  DWORD bytes = MAX_PATH * sizeof(wchar_t);
  const LSTATUS status =
      g_registryApi.RegQueryValueExW(key, name, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes);
  text = status == ERROR_SUCCESS ? buffer : L"";
  return status;
}

// Inserts are ignored because no arguments are supplied for them. If the system has no message for
// the status, the zeroed buffer gives an empty text.
std::wstring SystemText(LSTATUS status) {
  wchar_t text[MAX_PATH + 1]{};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, status, 0, text,
                 MAX_PATH, nullptr);
  return text;
}

}  // namespace

// An index is valid if a subkey of that name opens under the imaging class. None of its values are
// looked at.
bool CCorvaneRestScanner::IsValidStiIndex(const wchar_t* name) {
  const CHRESULT2 tracer(m_pLog, L"CCorvaneRestScanner::IsValidStiIndex");
  const UniqueRegKey classKey = OpenImageClassKey(KEY_READ);
  UniqueRegKey deviceKey;
  return classKey && OpenKey(classKey.get(), name, deviceKey) == ERROR_SUCCESS;
}

// Walks the subkeys of the imaging class and returns the name of the first whose CreateFileName
// equals the link. `index` is left alone if nothing matches, and `symbolicLink` must not be null,
// since it is compared as a string.
bool CCorvaneRestScanner::FindMatchingIndex(const wchar_t* symbolicLink, std::wstring& index) {
  const CHRESULT2 tracer(m_pLog, L"CCorvaneRestScanner::FindMatchingIndex");
  // The right to enumerate is enough here, because the values are read through each subkey's own
  // handle.
  const UniqueRegKey classKey = OpenImageClassKey(KEY_ENUMERATE_SUB_KEYS);
  if (!classKey) {
    m_pLog->Logf(L"Error: unable to open imaging key");
    return false;
  }

  for (DWORD position = 0;; ++position) {
    wchar_t name[MAX_PATH + 1]{};
    // Reset for each subkey, because the call replaces the capacity with the length of the name it
    // found.
    DWORD length = MAX_PATH;
    // Running out of subkeys and a real failure both end the search here.
    if (g_registryApi.RegEnumKeyExW(classKey.get(), position, name, &length) != ERROR_SUCCESS) break;

    UniqueRegKey deviceKey;
    std::wstring path;
    // A subkey that cannot be opened or has no readable CreateFileName is passed over, so one
    // broken entry does not hide the devices after it.
    if (OpenKey(classKey.get(), name, deviceKey) != ERROR_SUCCESS) continue;
    if (ReadText(deviceKey.get(), kCreateFileName, path) != ERROR_SUCCESS) {
      m_pLog->Logf(L"Failed query of CreateFileName for index %s", name);
      continue;
    }
    m_pLog->Logf(L"Index %s, CFN %s, registry CFN %s", name, symbolicLink, path);
    // The whole strings are compared, and case matters.
    if (path == symbolicLink) {
      m_pLog->Logf(L"Match CreateFileName value at index %s", name);
      index = name;
      return true;
    }
  }
  m_pLog->Logf(L"Error: no index found with suffix of DeviceId='%s'", symbolicLink);
  return false;
}

// The key is open only until this method returns, so InitForRestScan must finish with it during
// the call. A key that cannot be opened gives E_FAIL, with the system's reason only in the log,
// while a later failure keeps its own code.
HRESULT CCorvaneRestScanner::InitForDeviceIndex(const std::wstring& index) {
  const UniqueRegKey classKey = OpenImageClassKey(KEY_READ);
  if (!classKey) {
    m_pLog->Logf(L"Can't open class reg key - returning error");
    return E_FAIL;
  }
  UniqueRegKey deviceKey;
  if (const LSTATUS status = OpenKey(classKey.get(), index.c_str(), deviceKey); status != ERROR_SUCCESS) {
    m_pLog->Logf(L"Error '%s' opening registry key at GUID_DEVCLASS_IMAGE under index '%s'",
                 SystemText(status), index);
    return E_FAIL;
  }
  const HRESULT hr = InitForRestScan(deviceKey.get());
  if (FAILED(hr)) m_pLog->Logf(L"InitForRestScan failed - returning error");
  return hr;
}

HRESULT CCorvaneRestScanner::InitForRestScan(HKEY deviceKey) {
  return Frame().Run([&](CToolkitCall& call) {
    // Comes first because it fills the friendly name and the product folder that the steps below
    // pass on.
    if (const HRESULT hr = GatherDeviceParameters(deviceKey); FAILED(hr)) {
      call.Log(L"%s Error gather device params", call.Name());
      return hr;
    }
    call.Log(L"%s CHECKING FriendlyName=%s", call.Name(), m_wstrFriendlyName);
    // The folder may be empty at this point, since a device without a DeviceData key is accepted.
    RkUtils::CSxSConfig::SetSxSProductFolder(m_wstrProductFolder);
    call.Log(L"%s DataFolder: %s", call.Name(), RkUtils::CSxSConfig::GetDataFolder());

    const HRESULT hr = m_pRestScan->SetFriendlyName(m_wstrFriendlyName);
    if (SUCCEEDED(hr)) {
      call.Log(L"%s friendly name was set", call.Name());
    } else {
      call.Log(L"%s: SetFriendlyName failed with 0x%08X on friendly name %s", call.Name(), hr,
               m_wstrFriendlyName);
    }
    return hr;
  });
}

// The values differ in weight. FriendlyName is required, CreateFileName may be missing, and
// ProductFolder is required only if the DeviceData key opens.
HRESULT CCorvaneRestScanner::GatherDeviceParameters(HKEY deviceKey) {
  return Frame().Run([&](CToolkitCall& call) {
    const auto read = [&](HKEY key, const wchar_t* name, std::wstring& text) {
      const LSTATUS status = ReadText(key, name, text);
      if (status == ERROR_SUCCESS) call.Log(L"%s %s: %s", call.Name(), name, text);
      return status;
    };

    // ERROR_SUCCESS is 0, so the branch is entered on failure only.
    if (const LSTATUS status = read(deviceKey, kFriendlyName, m_wstrFriendlyName)) {
      call.Log(L"%s Error: Failed to read %s. lResult=%d", call.Name(), kFriendlyName, status);
      return E_FAIL;
    }
    call.Log(L"%s CHECKING FriendlyName=%s", call.Name(), m_wstrFriendlyName);

    if (const LSTATUS status = read(deviceKey, kCreateFileName, m_wstrCreateFileName)) {
      call.Log(L"%s Note: Failed to read %s but ok. lResult=%d", call.Name(), kCreateFileName, status);
    }

    HRESULT hr = S_OK;
    UniqueRegKey dataKey;
    // The folder is not read at all if the key below fails to open, and without this the value
    // from an earlier call would remain.
    m_wstrProductFolder.clear();
    if (const LSTATUS opened = OpenKey(deviceKey, kDeviceData, dataKey)) {
      call.Log(L"%s Failed to open %s key. lResult=%d", call.Name(), kDeviceData, opened);
    } else if (const LSTATUS status = read(dataKey.get(), kProductFolder, m_wstrProductFolder)) {
      call.Log(L"%s Failed to read %s. lResult=%d", call.Name(), kProductFolder, status);
      hr = E_FAIL;
    }
    call.Log(L"%s: Finished hr=0x%08X", call.Name(), hr);
    return hr;
  });
}
