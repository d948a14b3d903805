#include <gtest/gtest.h>

#include "foundation/utils/fileutils.h"
#include "foundation/utils/pathutils.h"
#include "foundation/utils/systemtimewrapper.h"
#include "sim/system/importredirect.h"
#include "tests/support/sandbox.h"

namespace {

using RkUtils::CFileUtils;
using RkUtils::CPathUtils;

TEST(Folders, AreCreatedWithTheirParentsButNotOnAMissingDrive) {
  const Support::CTempFolder root;
  EXPECT_EQ(CPathUtils::CreatePathHierarchy(root / L"a\\b\\c"), S_OK);
  EXPECT_TRUE(CPathUtils::DirectoryExists(root / L"a\\b\\c"));
  EXPECT_FALSE(CFileUtils::FileExists(root / L"a"));

  EXPECT_EQ(CPathUtils::CreatePathHierarchy(L""), PathError_Empty);
  EXPECT_EQ(CPathUtils::CreatePathHierarchy(L"Q:\\a\\b"), E_FAIL);
}

TEST(Folders, AreEmptiedOfReadOnlyFilesTooAndRemovedOnlyOnRequest) {
  const Support::CTempFolder root;
  const std::wstring file = root / L"tree\\inner\\kept.xml";
  Support::WriteBytes(file, "text");
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(CFileUtils::FileExists(file));

  EXPECT_TRUE(CFileUtils::DeleteFolderTree(root / L"tree", false));
  EXPECT_FALSE(CFileUtils::FileExists(file));
  EXPECT_TRUE(CPathUtils::DirectoryExists(root / L"tree\\inner"));

  EXPECT_TRUE(CFileUtils::DeleteFolderTree(root / L"tree", true));
  EXPECT_FALSE(CPathUtils::DirectoryExists(root / L"tree"));
  EXPECT_FALSE(CFileUtils::DeleteFolderTree(root / L"tree", true));
}

TEST(Folders, ThatStayInUseAreGivenUpAfterThreePauses) {
  const Support::CTempFolder root;
  std::vector<DWORD> pauses;
  auto busy = SIM_FAIL(nullptr, RemoveDirectoryW, FALSE, ERROR_SHARING_VIOLATION);
  auto clock =
      SIM_REDIRECT(nullptr, Sleep, [&](auto, DWORD milliseconds) { pauses.push_back(milliseconds); });

  EXPECT_FALSE(CFileUtils::DeleteFolderTree(root.Path(), true));
  EXPECT_EQ(pauses, std::vector<DWORD>(3, 500));
}

TEST(Folders, BehindALinkAreNeverPurged) {
  const Support::CTempFolder cache, documents;
  Support::WriteBytes(documents / L"thesis.txt", "years of work");
  Support::CreateFolderLink(cache / L"link", documents.Path());
  ASSERT_TRUE(CFileUtils::FileExists(cache / L"link\\thesis.txt"));

  EXPECT_FALSE(CFileUtils::DeleteFolderTree(cache / L"link", false));
  CFileUtils::DeleteFolderTree(cache.Path(), false);
  EXPECT_EQ(Support::ReadBytes(documents / L"thesis.txt"), "years of work");
}

TEST(SystemTime, IsAllZeroForATimeThatIsNone) {
  EXPECT_EQ(RkUtils::SystemTimeWrapper(FILETIME{0xD53E8000, 0x019DB1DE}).wYear, 1970);
  EXPECT_EQ(RkUtils::SystemTimeWrapper(FILETIME{0, 0x80000000}).wYear, 0);
}

}  // namespace
