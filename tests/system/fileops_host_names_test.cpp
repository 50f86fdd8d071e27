// Host names that are no 8.3 name, as the program meets them: listed under
// short names, and every command through a short name acting on the host
// file behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "browser/preview.h"
#include "browser/scan.h"
#include "case_name.h"
#include "fileops_support.h"
#include "toolkit/keys.h"

namespace fileops_test {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kLong = 0x11, kPlain = 0x22, kInner = 0x33;

// C:\ holds "my diagonal icon.icn" (MYDIAG~1.ICN, the first file) and
// ZZ.ICN, the directory "long directory name" (LONGDI~1, the first
// directory) with "inner icon name.icn" in it, and SUB.
class HostNames : public FileCommandTest {
 public:
  void SetUp() override {
    c.file("my diagonal icon.icn", IconBytes(kLong));
    c.file("ZZ.ICN", IconBytes(kPlain));
    c.file("long directory name/inner icon name.icn", IconBytes(kInner));
    c.directory("SUB");
  }
};

TEST_F(HostNames, ListsShowShortNamesAndThePreviewReadsTheFileBehind) {
  GlypharyRun shown = run(kToFiles);
  ASSERT_EQ(FileCount, 2);
  EXPECT_TRUE(TextIs(FileNames[1], "MYDIAG~1.ICN")) << FileNames[1].chars;
  EXPECT_TRUE(TextIs(FileNames[2], "ZZ.ICN"));
  ASSERT_EQ(DirCount, 2);
  EXPECT_TRUE(TextIs(DirNames[1], "LONGDI~1")) << DirNames[1].chars;
  EXPECT_EQ(IconError, 0);
  EXPECT_EQ(IconBuffer[8], kLong);
}

TEST_F(HostNames, EnteringAShortNamedDirectoryListsItsFiles) {
  GlypharyRun inside = run(kToFiles + "Tab Tab Enter");
  EXPECT_TRUE(TextIs(CurrentDir, "C:\\LONGDI~1")) << CurrentDir.chars;
  ASSERT_EQ(FileCount, 1);
  EXPECT_TRUE(TextIs(FileNames[1], "INNERI~1.ICN")) << FileNames[1].chars;
  GlypharyRun previewed = run(kToFiles + "Tab Tab Enter Tab Tab Tab");
  EXPECT_EQ(IconError, 0);
  EXPECT_EQ(IconBuffer[8], kInner);
}

struct HostFile {
  char drive;  // 'C' or 'E'
  const char* path;
  std::optional<uint8_t> rowByte;  // IconBytes(rowByte); nothing: the file is absent
};

struct CommandCase {
  const char* name;
  std::string keys;    // from the Files pane, the bar on MYDIAG~1.ICN
  const char* listed;  // CurrentDir at the end
  std::vector<HostFile> files;
};
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class ThroughAShortName : public HostNames, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ThroughAShortName, ActsOnTheHostFileBehindIt) {
  GlypharyRun done = run(kToFiles + GetParam().keys);
  EXPECT_EQ(done.status, 3);
  EXPECT_EQ(Beeps(done.trace()), 0) << "no error box";
  EXPECT_TRUE(TextIs(CurrentDir, GetParam().listed)) << CurrentDir.chars;
  for (const HostFile& file : GetParam().files) {
    const HostTree& tree = file.drive == 'C' ? c : e;
    SCOPED_TRACE(std::string(1, file.drive) + ":" + file.path);
    EXPECT_EQ(tree.exists(file.path), file.rowByte.has_value());
    if (file.rowByte && tree.exists(file.path)) {
      EXPECT_EQ(tree.read(file.path), IconBytes(*file.rowByte));
    }
  }
  EXPECT_EQ(c.read("ZZ.ICN"), IconBytes(kPlain));
}

// A copy's new file gets the short name on the host: it is the name DOS
// made it under.
INSTANTIATE_TEST_SUITE_P(
    Commands, ThroughAShortName,
    ::testing::Values(CommandCase{"Delete", "F5 F8", "C:\\", {{'C', "my diagonal icon.icn", {}}}},
                      CommandCase{"RenameToAPlainName",
                                  "F4 \"new.icn\" Enter",
                                  "C:\\",
                                  {{'C', "NEW.ICN", kLong}, {'C', "my diagonal icon.icn", {}}}},
                      CommandCase{
                          "MoveIntoAShortNamedDirectory",
                          "F3 Enter F8",
                          "C:\\LONGDI~1",
                          {{'C', "long directory name/MYDIAG~1.ICN", kLong}, {'C', "my diagonal icon.icn", {}}}},
                      CommandCase{"CopyIntoAnotherDirectory",
                                  "F6 Down Enter F8",
                                  "C:\\SUB",
                                  {{'C', "SUB/MYDIAG~1.ICN", kLong}, {'C', "my diagonal icon.icn", kLong}}},
                      CommandCase{"CopyToAnotherDrive",
                                  "F6 " + kToDriveE + "F8",
                                  "E:\\",
                                  {{'E', "MYDIAG~1.ICN", kLong}, {'C', "my diagonal icon.icn", kLong}}},
                      CommandCase{"MoveToAnotherDrive",
                                  "F3 " + kToDriveE + "F8",
                                  "E:\\",
                                  {{'E', "MYDIAG~1.ICN", kLong}, {'C', "my diagonal icon.icn", {}}}}),
    CaseName());

// A link that leads out of the drive is not listed under any name; one
// that stays inside is, and the preview reads its target.
TEST_F(HostNames, LinksBehindShortNamesStayInsideTheDrive) {
  HostTree outside;
  fs::path secret = outside.file("secret icon.icn", IconBytes(0x44));
  fs::create_symlink(secret, c.path("a link to the secret.icn"));
  fs::create_symlink("ZZ.ICN", c.path("a link inside.icn"));
  GlypharyRun shown = run(kToFiles);
  ASSERT_EQ(FileCount, 3);
  EXPECT_TRUE(TextIs(FileNames[1], "ALINKI~1.ICN")) << FileNames[1].chars;
  EXPECT_EQ(IconBuffer[8], kPlain);
  GlypharyRun deleted = run(kToFiles + "F5 F8");
  EXPECT_FALSE(fs::is_symlink(c.path("a link inside.icn")));
  EXPECT_EQ(c.read("ZZ.ICN"), IconBytes(kPlain));
  EXPECT_EQ(outside.read("secret icon.icn"), IconBytes(0x44));
  EXPECT_TRUE(fs::is_symlink(c.path("a link to the secret.icn")));
}

}  // namespace
}  // namespace fileops_test
