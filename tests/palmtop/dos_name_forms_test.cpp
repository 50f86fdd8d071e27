// The forms of DOS names through the DOS calls: host names with marks,
// trailing dots and devices' names, as a program on the palmtop meets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_reads.h"
#include "glyphary_run.h"
#include "palmtop/dos/dos_file_system.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;

// Puts files into a host directory mapped as drive C: and compares the names DOS lists for them,
// then uses those names to read, rename, create and delete. A listing shows what DOS calls a host
// file; a read through DOS or a look at the host directory shows which file a DOS name reaches.
// Each file holds different text, so the text read identifies it.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class DosNameForms : public ::testing::Test {
 protected:
  DosNameForms() {
    drive = tree.directory("drive");
    EXPECT_TRUE(dos.mapDrive('C', drive, false));
    EXPECT_TRUE(dos.setStart("C:\\"));
  }

  std::string read(const std::string& name) { return ReadThroughDos(dos, name); }

  // A failed first search gives an empty list, just as an empty drive would. Names keep the order
  // of the search, which the tests compare too.
  std::vector<std::string> names() {
    DosSearchRecord record{};
    std::vector<std::string> found;
    if (dos.findFirst("*.*", 0x10, record) != 0) return found;
    do found.push_back(record.name);
    while (dos.findNext(record) == 0);
    return found;
  }

  // Members are destroyed in reverse order, so dos goes before the tree whose directory it has
  // mapped.
  HostTree tree;
  fs::path drive;
  DosFileSystem dos;
};

TEST_F(DosNameForms, AHostNameWithMarksOrATrailingDotIsReachedUnderItsUpperCase) {
  tree.file("drive/na\xC3\xAFve.icn", Bytes("naive"));
  tree.file("drive/name.", Bytes("dot"));
  tree.file("drive/other ", Bytes("space"));
  EXPECT_EQ(names(), (std::vector<std::string>{"NAIVE.ICN", "NAME", "OTHER"}));
  // Byte 8Bh is i diaeresis in code page 437, which has no capital for it; it becomes a plain I,
  // so "na\x8Bve.icn" reaches NAIVE.ICN.
  for (std::string name : {"NAIVE.ICN", "naive.icn", "na\x8Bve.icn", "NA\x8Bve.ICN"}) EXPECT_EQ(read(name), "naive");
  EXPECT_EQ(read("name"), "dot");
  EXPECT_EQ(read("NAME."), "dot");
  EXPECT_EQ(read("OTHER"), "space");
  EXPECT_EQ(dos.hostPathOf("NAME"), drive / "name.");

  // A second host spelling of the name takes a number and leaves the first its name.
  tree.file("drive/NAME", Bytes("plain"));
  EXPECT_EQ(names(), (std::vector<std::string>{"NAIVE.ICN", "NAME", "NAME~1", "OTHER"}));
  EXPECT_EQ(read("NAME"), "dot");
  EXPECT_EQ(read("NAME~1"), "plain");
  EXPECT_EQ(dos.rename("NAME", "MOVED"), 0);
  EXPECT_EQ(tree.read("drive/MOVED"), Bytes("dot"));
  // NAME~1 still means the host's NAME after the rename has freed the DOS name NAME.
  EXPECT_EQ(dos.deleteFile("NAME~1"), 0);
  EXPECT_FALSE(tree.exists("drive/NAME"));
}

TEST_F(DosNameForms, NoFileTakesADevicesNameAndAHostFileSoNamedShowsUnderANumber) {
  tree.file("drive/con", Bytes("console"));
  tree.file("drive/nul.icn", Bytes("null"));
  tree.file("drive/file.icn", Bytes("file"));
  // The number ends the base, before the extension: nul.icn becomes NUL~1.ICN.
  EXPECT_EQ(names(), (std::vector<std::string>{"CON~1", "FILE.ICN", "NUL~1.ICN"}));
  EXPECT_EQ(read("CON~1"), "console");
  EXPECT_EQ(read("nul~1.icn"), "null");

  uint16_t handle = 0;
  for (std::string device : {"CON", "con.icn", "C:\\NUL.ICN", "aux", "Prn.Txt", "COM1", "com4.x", "LPT1", "lpt3"}) {
    EXPECT_EQ(dos.create(device, 0, handle), kDosAccessDenied) << device;
    EXPECT_EQ(dos.createNew(device, 0, handle), kDosAccessDenied) << device;
    EXPECT_EQ(dos.rename("FILE.ICN", device), kDosAccessDenied) << device;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"CON~1", "FILE.ICN", "NUL~1.ICN"}));
  EXPECT_EQ(tree.read("drive/con"), Bytes("console"));

  // Near misses: the device numbers end at COM4 and LPT3, and CONSOLE only begins like CON.
  for (std::string file : {"COM5", "LPT4.ICN", "CONSOLE"}) {
    ASSERT_EQ(dos.create(file, 0, handle), 0) << file;
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_TRUE(tree.exists("drive/" + file)) << file;
  }
}

}  // namespace
}  // namespace palmtop
