#include "foundation/utils/pathutils.h"

#include <algorithm>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/stringutils.h"
#include "foundation/utils/sxsconfig.h"

RK_LOG_MODULE(Utils);

namespace RkUtils {
namespace {

constexpr std::wstring_view kSeparator = L"\\";

bool HasDrive(std::wstring_view path) {
  constexpr size_t kPartSize = 256;
  wchar_t drive[3], folder[kPartSize], name[kPartSize], extension[kPartSize];
  const errno_t error = _wsplitpath_s(std::wstring(path).c_str(), drive, std::size(drive), folder, kPartSize,
                                      name, kPartSize, extension, kPartSize);
  return error == 0 && drive[0] != L'\0';
}

}  // namespace

std::wstring CPathUtils::Combine(std::wstring_view first, std::wstring_view second, bool trailingSeparator) {
  const bool both = !first.empty() && !second.empty();
  if (both && CStringUtils::EndsWith(first, kSeparator)) first.remove_suffix(1);
  if (both && CStringUtils::StartsWith(second, kSeparator)) second.remove_prefix(1);

  std::wstring path(first);
  if (both) path += kSeparator;
  path += second;
  if (trailingSeparator && !CStringUtils::EndsWith(path, kSeparator)) path += kSeparator;
  return path;
}

std::wstring CPathUtils::GetLastComponent(std::wstring_view path) {
  size_t last = path.rfind(L'\\');
  if (last == path.npos) last = path.rfind(L':');
  return std::wstring(last == path.npos ? path : path.substr(last + 1));
}

std::wstring CPathUtils::StripFilename(std::wstring_view path) {
  RK_TRACE(trace);
  const size_t driveLength = HasDrive(path) ? 2 : 0;
  const size_t last = path.rfind(L'\\');
  if (last == path.npos) return std::wstring(path.substr(0, driveLength));

  const bool isRoot = last == 0 || last == driveLength;
  return std::wstring(path.substr(0, isRoot ? last + 1 : last));
}

std::wstring CPathUtils::NormalizeSlashes(std::wstring_view path) {
  std::wstring normal(path.substr(0, std::min<size_t>(path.find(L'\0'), MAX_PATH)));
  std::ranges::replace(normal, L'/', L'\\');
  return normal;
}

std::wstring CPathUtils::GetPathOfExecutable() {
  RK_TRACE(trace);
  std::wstring folder = StripFilename(ModulePath(nullptr));
  trace.Detail(7, L"GetPathOfExecutable: wstrResult = %s", folder);
  return folder;
}

std::wstring CPathUtils::GetRookvaleDataDirectory() {
  RK_TRACE(trace);
  std::wstring folder = CSxSConfig::GetDataFolder();
  CreatePathHierarchy(folder);
  return folder;
}

HRESULT CPathUtils::CreatePathHierarchy(const std::wstring& path, SECURITY_ATTRIBUTES* security) {
  RK_TRACE(trace);
  if (path.empty()) return trace.Return(PathError_Empty);
  if (DirectoryExists(path)) return trace.Return(S_OK);

  const std::wstring parent = StripFilename(path);
  if (parent == path) return trace.Return(E_FAIL);
  if (!parent.empty()) RK_RETURN_IF_FAILED(trace, CreatePathHierarchy(parent, security));

  const bool exists = CreateDirectoryW(path.c_str(), security) || GetLastError() == ERROR_ALREADY_EXISTS;
  return trace.Return(exists ? S_OK : E_FAIL);
}

bool CPathUtils::DirectoryExists(const std::wstring& path) {
  RK_TRACE(trace);
  const DWORD attributes = GetFileAttributesW((L"\\\\?\\" + path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace RkUtils
