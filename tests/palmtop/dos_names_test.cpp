// DOS 8.3 names: what the host may show, how DOS stores a given name, its
// upper case, device names, wildcard matching; and the free-space geometry
// that function 36h reports.
#include "palmtop/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "palmtop/dos/disk_geometry.h"

namespace palmtop {
namespace {

TEST(DosNames, HostNamesDosCanHoldShowInUpperCaseAndTheOthersNotAtAll) {
  struct Case {
    std::string host;
    std::optional<std::string> dos;
  } cases[] = {
      {"icon.icn", "ICON.ICN"},
      {"ABCDEFGH.ICN", "ABCDEFGH.ICN"},
      {"readme", "README"},
      {"a~1.b_c", "A~1.B_C"},
      {"caf\xC3\xA9.icn", "CAF\x90.ICN"},  // e acute becomes code page 437's upper-case E acute
      {"\xC2\xA3.icn", "\x9C.ICN"},        // pound sign
      {"abcdefghi.icn", std::nullopt},     // base too long
      {"a.icon", std::nullopt},            // extension too long
      {".hidden", std::nullopt},
      {"a.b.c", std::nullopt},
      {"na\xC3\xAFve.icn", "NAIVE.ICN"},  // i diaeresis has no capital in code page 437
      {"\xC3\xA5ngstr\xC3\xB6m", "\x8FNGSTR\x99M"},
      // Trailing dots and spaces are no part of the name.
      {"trailing.", "TRAILING"},
      {"name ", "NAME"},
      {"a.icn. .", "A.ICN"},
      {"abcdefghi.", std::nullopt},
      {". .", std::nullopt},
      {"a .icn", std::nullopt},
      // Devices, with an extension or none.
      {"CON", std::nullopt},
      {"nul.icn", std::nullopt},
      {"Lpt1.Icn", std::nullopt},
      {"com4", std::nullopt},
      {"aux.", std::nullopt},
      {"COM5", "COM5"},
      {"lpt4.icn", "LPT4.ICN"},
      {"console", "CONSOLE"},
      {"a b.icn", std::nullopt},
      {"a+b.icn", std::nullopt},
      {"a[1].icn", std::nullopt},
      {"\xE6\x97\xA5.icn", std::nullopt},  // not in code page 437
      {"bad\xFF.icn", std::nullopt},       // not UTF-8
      {"\xC3.icn", std::nullopt},          // cut UTF-8 sequence
  };
  for (const Case& c : cases) EXPECT_EQ(DosNameOfHostName(c.host), c.dos) << c.host;
}

// Every character counts, those cut off too.
TEST(DosNames, GivenNamesAreCutTo8Dot3AndUpperCased) {
  struct Case {
    std::string given;
    std::optional<std::string> stored;
  } cases[] = {
      {"new.icn", "NEW.ICN"},
      {"longfilename.icons", "LONGFILE.ICO"},
      {"name.", "NAME"},
      {"\x82t\x82.icn", "\x90T\x90.ICN"},
      {"na\x8Bve", "NAIVE"},
      {"cr\x8Ame.icn", "CREME.ICN"},
      {"", std::nullopt},
      {".icn", std::nullopt},
      {"a.b.c", std::nullopt},
      {"*.icn", std::nullopt},
      {"a?.icn", std::nullopt},
      {"a:b", std::nullopt},
      {"a b", std::nullopt},
      {"a\x7F", std::nullopt},
      {"a.icn?", std::nullopt},
      {"a..", std::nullopt},
      {"abcdefghi.jklm", "ABCDEFGH.JKL"},
      {"abcdefghi*.icn", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredDosName(c.given), c.stored) << c.given;
  EXPECT_EQ(HostNameOf("CAF\x90.ICN"), "CAF\xC3\x89.ICN");
}

// Small letters with a mark become their capitals where code page 437 has
// one and the plain capitals where it has none; the rest stays.
TEST(DosNames, UpperCaseIsTheCountryTableOfCodePage437) {
  const std::pair<uint8_t, uint8_t> cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'{', '{'},   {'~', '~'},   {0x80, 0x80}, {0x81, 0x9A}, {0x82, 0x90},
      {0x83, 'A'},  {0x84, 0x8E}, {0x85, 'A'},  {0x86, 0x8F}, {0x87, 0x80}, {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},
      {0x8B, 'I'},  {0x8C, 'I'},  {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'},  {0x94, 0x99}, {0x95, 'O'},  {0x96, 'U'},
      {0x97, 'U'},  {0x98, 'Y'},  {0x9F, 0x9F}, {0xA0, 'A'},  {0xA1, 'I'},  {0xA2, 'O'},  {0xA3, 'U'},  {0xA4, 0xA5},
      {0xA5, 0xA5}, {0xA6, 0xA6}, {0xE1, 0xE1}, {0xE5, 0xE5}, {0xED, 0xED}, {0xFF, 0xFF},
  };
  for (auto [lower, upper] : cases) {
    EXPECT_EQ(static_cast<uint8_t>(DosUpperCase(static_cast<char>(lower))), upper) << std::hex << int{lower};
  }
  // A capital stays itself: no name changes when it is upper-cased again.
  for (int code = 0; code < 256; ++code) {
    char upper = DosUpperCase(static_cast<char>(code));
    EXPECT_EQ(DosUpperCase(upper), upper) << std::hex << code;
  }
}

TEST(DosNames, DevicesAreNamedByTheirBaseWhateverTheExtension) {
  for (std::string device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM4", "LPT1", "LPT3", "NUL.ICN", "CON.X"}) {
    EXPECT_TRUE(IsDosDeviceName(device)) << device;
  }
  for (std::string file : {"", "CO", "CONX", "COM", "COM0", "COM5", "LPT4", "LPT", "NULL.ICN", "ICN.NUL", "CON~1"}) {
    EXPECT_FALSE(IsDosDeviceName(file)) << file;
  }
}

TEST(DosNames, WildcardsMatchAsDosCompares8Dot3Fields) {
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  } cases[] = {
      {"*.ICN", "A.ICN", true},
      {"*.icn", "ABCDEFGH.ICN", true},
      {"*.ICN", "A.IC", false},
      {"*.ICN", "ICN", false},
      {"*", "A.ICN", true},
      {"*", "README", true},
      {"*.*", "README", true},
      {"*.", "README", true},
      {"*.", "A.ICN", false},
      {"A?.ICN", "A.ICN", true},
      {"A?.ICN", "AB.ICN", true},
      {"A?.ICN", "ABC.ICN", false},
      {"A*B.ICN", "AXY.ICN", true},
      {"???.*", "ABCD.X", false},
      {"ICON.ICN", "ICON.ICN", true},
      {"ICON", "ICON.ICN", false},
      {"*", ".", true},
      {"*", "..", true},
      {"*.ICN", "..", false},
      {".", ".", true},
      {".", "..", false},
      {"..", "..", true},
  };
  for (const Case& c : cases) {
    std::optional<NamePattern> pattern = SearchPatternOf(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(MatchesPattern(*pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  for (std::string bad : {"", ".ICN", "A.B.C", "A:B", "A\\B"}) EXPECT_FALSE(SearchPatternOf(bad)) << bad;
}

// A directory keeps its names packed: packed, each gives the fields and the
// order that its text gives.
TEST(DosNames, PackedNamesKeepTheirFieldsAndOrder) {
  const std::vector<std::string> names = {
      "A",        "AB",         "A.B",          "AB.C",  "AB!",     "ABC",
      "ABCDEFGH", "ABCDEFGH.I", "ABCDEFGH.IJK", "X.ABC", "1~2.ICN", "\x80\xE1.\xFF",
  };
  auto before = [](const std::string& a, const std::string& b) {  // byte for byte, as unsigned
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  for (const std::string& name : names) {
    PackedName packed = PackedNameOf(name);
    EXPECT_EQ(NameFieldsOf(packed), NameFieldsOf(name)) << name;
    EXPECT_EQ(UnpackedName(packed), name);
    for (const std::string& other : names) {
      EXPECT_EQ(PackedBefore(packed, PackedNameOf(other)), before(name, other)) << name << " " << other;
    }
  }
}

TEST(DiskGeometry, ProductIsTheCappedFreeSpaceRoundedDownByAFewBytesAtMost) {
  // 2147254276 loses least with clusters of FFFFh bytes, which must not show as AX = FFFFh.
  for (uint32_t freeBytes : {0u, 1u, 300u, 65535u, 65536u, 65537u, 1000000007u, 2147254276u, 0x7FFFFFFEu, 0x7FFFFFFFu,
                             0x80000000u, 0xFFFFFFFFu}) {
    DiskGeometry geometry = GeometryForFreeSpace(freeBytes);
    uint32_t capped = std::min<uint32_t>(freeBytes, 0x7FFFFFFF);
    EXPECT_LE(geometry.bytes(), capped) << freeBytes;
    EXPECT_LE(capped - geometry.bytes(), 8u) << freeBytes;
    EXPECT_GE(geometry.sectorsPerCluster, 1) << freeBytes;
    EXPECT_NE(geometry.sectorsPerCluster, 0xFFFF) << freeBytes;
    EXPECT_GE(geometry.bytesPerSector, 1) << freeBytes;
    EXPECT_LE(geometry.bytesPerSector, 512) << freeBytes;
    if (freeBytes < 65536) {
      EXPECT_EQ(geometry.bytes(), freeBytes);
      EXPECT_EQ(geometry.sectorsPerCluster, 1);
    }
  }
}

}  // namespace
}  // namespace palmtop
