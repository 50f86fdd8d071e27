// Software interrupt 21h through the program's own DOS layer: every function
// as src/platform/dos.cpp packs its registers, on a plugged-in palmtop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "glyphary_run.h"
#include "palmtop/machine/machine.h"
#include "platform/dos.h"

namespace palmtop {
namespace {

namespace fs = std::filesystem;

class DosServicesTest : public ::testing::Test {
 protected:
  DosServicesTest() {
    machine.textScreen = &screen;
    EXPECT_TRUE(machine.dos.mapDrive('C', tree.directory("c"), false));
    EXPECT_TRUE(machine.dos.setStart("C:\\"));
    before = PlugIn(&machine);
  }
  ~DosServicesTest() override { PlugIn(before); }

  HostTree tree;
  Machine machine;
  std::ostringstream screen;
  Machine* before = nullptr;
};

TEST_F(DosServicesTest, PrintShowsTheTextUpToTheDollarAndTracesEachLine) {
  struct Case {
    std::string text;
    std::string shown;
    // One entry for each line of text. A closing line end adds no empty entry, yet a bare "$"
    // still gives the single entry "print ".
    std::vector<std::string> trace;
  } cases[] = {
      {"Sorry..This program runs ONLY on HP100 or 200LX!\r\nProgram Aborted.$",
       "Sorry..This program runs ONLY on HP100 or 200LX!\nProgram Aborted.",
       {"print Sorry..This program runs ONLY on HP100 or 200LX!", "print Program Aborted."}},
      {"one\r\n$", "one\n", {"print one"}},
      {"before$after$", "before", {"print before"}},
      {"$", "", {"print "}},
      {"\x9C 5$", "\xC2\xA3 5", {"print \xC2\xA3 5"}},
  };
  for (const Case& c : cases) {
    screen.str("");
    // The trace grows over a machine's life, so each case gets its own machine; the shared screen
    // is emptied instead.
    Machine fresh;
    fresh.textScreen = &screen;
    PlugIn(&fresh);
    DosPrint(c.text.c_str());
    // Must come before fresh goes out of scope, or the plugged-in pointer would outlive it.
    PlugIn(&machine);
    EXPECT_EQ(screen.str(), c.shown) << c.text;
    EXPECT_EQ(fresh.trace.lines(), c.trace) << c.text;
  }
}

TEST_F(DosServicesTest, DirectoriesDrivesAndSearchesKeepTheRegisterContract) {
  tree.file("c/icons/b.icn", IconBytes());
  tree.file("c/icons/a.icn", IconBytes());
  tree.directory("c/icons/sub");
  // Two numberings meet in this test. Here and in machine.dos.freeSpace A: is 0, so C: is 2;
  // DosGetDirectory and DosFreeSpace take 0 for the current drive and 1 for A:, so their 2 is the
  // unmapped B:.
  EXPECT_EQ(DosCurrentDrive(), 2);
  ASSERT_EQ(DosChangeDirectoryAndDrive("C:\\ICONS"), 0);
  char text[kDosPathLimit + 4];
  DosCurrentDirectoryText(text);
  EXPECT_STREQ(text, "C:\\ICONS");

  // A drive that is not present is not made current.
  EXPECT_EQ(DosChangeDirectoryAndDrive("B:\\"), kDosInvalidDrive);
  EXPECT_EQ(DosCurrentDrive(), 2);
  char path[kDosPathLimit + 1];
  EXPECT_EQ(DosGetDirectory(2, path), kDosInvalidDrive);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(DosFreeSpace(2), -1);
  int32_t freeBytes = DosFreeSpace(0);
  EXPECT_GE(freeBytes, 0);
  EXPECT_LE(machine.dos.freeSpace(2) - freeBytes, 1 << 20);  // AX * BX * CX, give or take the host's own changes

  DosSearchRecord record{};
  DosSetSearchRecord(&record);
  std::vector<std::string> names;
  // 0x10 lets directories in beside plain files, hence ".", ".." and SUB. The names come sorted,
  // though b.icn was made first.
  for (uint16_t error = DosFindFirst("*", 0x10); error == 0; error = DosFindNext()) names.push_back(record.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.ICN", "B.ICN", "SUB"}));
  EXPECT_EQ(DosFindNext(), kDosNoMoreFiles);
  EXPECT_EQ(DosFindFirst("*.BMP", 0x31), kDosFileNotFound);
  uint16_t attributes = 0;
  EXPECT_EQ(DosGetAttributes("SUB", attributes), 0);
  EXPECT_EQ(attributes, kAttrDirectory);
  EXPECT_EQ(DosGetAttributes("NONE.ICN", attributes), kDosFileNotFound);
  // A failed call clears the value; it still held kAttrDirectory from the call before.
  EXPECT_EQ(attributes, 0);
}

TEST_F(DosServicesTest, FilesRoundTripThroughHandles) {
  tree.file("c/a.icn", IconBytes(0x11));
  uint16_t source = 0, target = 0, moved = 0;
  uint8_t buffer[300];
  ASSERT_EQ(DosOpen("A.ICN", kOpenReadOnly, source), 0);
  ASSERT_EQ(DosCreate("copy.icn", 0, target), 0);
  // Asking for 300 bytes of a 200-byte file is no error: the call returns 0 and moved tells how
  // many came.
  EXPECT_EQ(DosRead(source, buffer, sizeof buffer, moved), 0);
  EXPECT_EQ(moved, 200);
  EXPECT_EQ(DosWrite(target, buffer, moved, moved), 0);
  EXPECT_EQ(moved, 200);
  EXPECT_EQ(DosClose(source), 0);
  EXPECT_EQ(DosClose(target), 0);
  EXPECT_EQ(DosClose(target), kDosInvalidHandle);
  EXPECT_EQ(tree.read("c/COPY.ICN"), IconBytes(0x11));

  // Neither refused rename may touch COPY.ICN, since the third one still has to find it.
  EXPECT_EQ(DosRename("COPY.ICN", "A.ICN"), kDosAccessDenied);
  EXPECT_EQ(DosRename("COPY.ICN", "NOPATH\\B.ICN"), kDosPathNotFound);
  EXPECT_EQ(DosRename("COPY.ICN", "B.ICN"), 0);
  EXPECT_EQ(DosDelete("B.ICN"), 0);
  EXPECT_EQ(DosDelete("B.ICN"), kDosFileNotFound);
  EXPECT_FALSE(tree.exists("c/B.ICN"));

  machine.dos.faults.shortWriteAt(1, 150);
  ASSERT_EQ(DosCreate("short.icn", 0, target), 0);
  // A short write also returns 0, so only moved, 150 of 200, shows that bytes are missing.
  EXPECT_EQ(DosWrite(target, buffer, 200, moved), 0);
  EXPECT_EQ(moved, 150);
  EXPECT_EQ(DosClose(target), 0);
}

TEST_F(DosServicesTest, EditorSearchEnvironmentAndExecute) {
  ASSERT_TRUE(machine.dos.mapDrive('D', tree.directory("rom"), true));
  tree.file("rom/bin/icn200lx.exe", {});
  char found[80];
  DosFileSearch("ICN200LX.EXE", "D:\\BIN", found);
  EXPECT_STREQ(found, "D:\\BIN\\ICN200LX.EXE");
  DosFileSearch("MISSING.EXE", "D:\\BIN;C:\\", found);
  EXPECT_STREQ(found, "");
  char value[256];
  DosGetEnvironmentValue("Comspec", value);
  EXPECT_STREQ(value, "D:\\DOS\\COMMAND.COM");

  // With no runProgram set the call fails, but it is traced all the same, as the first trace entry
  // below shows.
  EXPECT_EQ(DosExecute("D:\\DOS\\COMMAND.COM", "/C D:\\BIN\\ICN200LX.EXE A.ICN"), kDosFileNotFound);
  std::vector<std::string> runs;
  machine.runProgram = [&](Machine&, const std::string& program, const std::string& tail) {
    runs.push_back(program + "|" + tail);
    // The program's own result, 3, does not become DosExecute's, which is 0 once the program has
    // run.
    return 3;
  };
  EXPECT_EQ(DosExecute("D:\\DOS\\COMMAND.COM", "/C D:\\BIN\\ICN200LX.EXE B.ICN"), 0);
  EXPECT_EQ(runs, (std::vector<std::string>{"D:\\DOS\\COMMAND.COM|/C D:\\BIN\\ICN200LX.EXE B.ICN"}));
  EXPECT_EQ(machine.trace.lines(), (std::vector<std::string>{
                                       "exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE A.ICN",
                                       "exec D:\\DOS\\COMMAND.COM /C D:\\BIN\\ICN200LX.EXE B.ICN",
                                   }));
}

TEST_F(DosServicesTest, FunctionsThatAreNotOfferedFailWithInvalidFunction) {
  // 43h and 4Bh are also the functions behind DosGetAttributes and DosExecute, so the subfunction
  // in AL has to be checked too, not AH alone.
  for (uint16_t ax : {uint16_t{0x4301}, uint16_t{0x4B03}, uint16_t{0x3000}, uint16_t{0x0100}}) {
    Registers registers;
    registers.ax = ax;
    CallInterrupt(0x21, registers);
    EXPECT_TRUE(registers.carry) << std::hex << ax;
    EXPECT_EQ(registers.ax, kDosInvalidFunction) << std::hex << ax;
  }
}

}  // namespace
}  // namespace palmtop
