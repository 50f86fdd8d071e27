// The DOS names of a host directory's entries: 8.3 names as they are,
// generated short names for the others, the same answer whatever order the
// host lists them in, and names that stay with their files during a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "palmtop/dos/short_names.h"

namespace palmtop {
namespace {

using Listing = std::map<std::string, std::string>;  // host name -> DOS name

// The DOS names `given` gives the host names, index for index.
std::vector<std::string> NamesOf(NamesGiven& given, const std::vector<std::string>& hostNames) {
  // The names come back in the order of the add calls, which is what lets callers pair them by
  // index.
  auto listing = std::make_shared<HostNameList>();
  for (const std::string& hostName : hostNames) listing->add(hostName);
  std::vector<std::string> names;
  for (const PackedName& name : given.assign(listing)) names.push_back(UnpackedName(name));
  return names;
}

// Keyed by host name, the result compares equal whatever order hostNames came in.
Listing Assign(NamesGiven& given, const std::vector<std::string>& hostNames) {
  std::vector<std::string> names = NamesOf(given, hostNames);
  Listing listing;
  for (size_t at = 0; at < hostNames.size(); ++at) listing[hostNames[at]] = names[at];
  return listing;
}

// The map yields its keys in byte order, so the first listing a table test makes is a sorted one.
std::vector<std::string> HostNamesOf(const Listing& listing) {
  std::vector<std::string> hostNames;
  for (const auto& [host, dos] : listing) hostNames.push_back(host);
  return hostNames;
}

// A directory of `count` host names "icon number NN.icn", as the table
// writes them, with the names they get.
Listing Numbered(int count) {
  Listing listing;
  for (int n = 1; n <= count; ++n) {
    // The zero keeps byte order equal to number order: without it "10" would sort before "2" and
    // take the lower short name. The base gives up a letter when the number gains a digit, so 9
    // makes ICONNU~9 and 10 makes ICONN~10, both eight characters.
    std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    listing["icon number " + number + ".icn"] = (n < 10 ? "ICONNU~" : "ICONN~") + std::to_string(n) + ".ICN";
  }
  return listing;
}

// An entry in more replaces the one with the same host name. Over Numbered(11), "icon number
// 03.icn" changes from ICONNU~3.ICN to ICONNU~4.ICN, because a real file holds number 3.
Listing With(Listing listing, const Listing& more) {
  for (const auto& [host, dos] : more) listing[host] = dos;
  return listing;
}

// One directory and the names expected for it. The part of what before the first colon or comma
// also becomes the test's name, so it must differ from entry to entry.
struct Tree {
  const char* what;
  Listing names;
};

// Host names are UTF-8, DOS names code page 437. A generated name takes its extension from the
// last dot, drops spaces and other dots, and cuts the base to make room for the number:
// "my.file.name.txt" gives MYFILENAME, then MYFILE~1.TXT. Some literals are split in two because a
// hex escape would otherwise swallow a following letter such as e or E.
const Tree kTrees[] = {
    {"8.3 names as they are",
     {{"icon.icn", "ICON.ICN"},
      {"README", "README"},
      {"A~1.B_C", "A~1.B_C"},
      {"stra\xC3\x9F"
       "e.icn",
       "STRA\xE1"
       "E.ICN"}}},
    {"long names",
     {{"my diagonal icon.icn", "MYDIAG~1.ICN"},
      {"abcdefghi.icn", "ABCDEF~1.ICN"},
      {"a.icon", "A~1.ICO"},
      {"readme.markdown", "README~1.MAR"},
      {"abcdefghi", "ABCDEF~1"}}},
    {"spaces and several dots",
     {{"a b.icn", "AB~1.ICN"},
      {" lead.icn", "LEAD~1.ICN"},
      {"frame 1 .icn", "FRAME1~1.ICN"},
      {"x. icn", "X~1.ICN"},
      {"a.b.c", "AB~1.C"},
      {"my.file.name.txt", "MYFILE~1.TXT"},
      {"trailing..", "TRAILING"},
      {"trailing name.icn.", "TRAILI~1.ICN"},
      {"...", "_~1"}}},
    {"names as a FAT disk shows them: upper case through code page 437",
     {{"na\xC3\xAFve.icn", "NAIVE.ICN"},
      {"cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e.icn",
       "CREMEB~1.ICN"},
      {"\xC3\xA5ngstr\xC3\xB6m", "\x8FNGSTR\x99M"},
      {"\xC3\xA0 la carte.icn", "ALACAR~1.ICN"}}},
    {"a trailing dot or space is dropped, the plainest spelling keeps the name",
     {{"NAME", "NAME"}, {"name ", "NAME~1"}, {"name.", "NAME~2"}, {"other.", "OTHER"}, {"last.icn  ", "LAST.ICN"}}},
    {"devices, with an extension or none, take numbers",
     {{"CON", "CON~1"},
      {"con", "CON~2"},
      {"nul.icn", "NUL~1.ICN"},
      {"lpt1.icn", "LPT1~1.ICN"},
      {"com4", "COM4~1"},
      {"Aux.", "AUX~1"},
      {"prn.txt", "PRN~1.TXT"},
      {"COM5", "COM5"},
      {"lpt4", "LPT4"},
      {"nul.a.b", "NULA~1.B"}}},
    {"case collisions: the first in byte order keeps the 8.3 name",
     {{"FRAME.ICN", "FRAME.ICN"},
      {"Frame.icn", "FRAME~1.ICN"},
      {"frame.icn", "FRAME~2.ICN"},
      {"caf\xC3\xA9.icn", "CAF\x90~1.ICN"},
      {"CAF\xC3\x89.ICN", "CAF\x90.ICN"}}},
    {"one prefix, two-digit numbers", Numbered(12)},
    {"numbers skip the 8.3 names there are, whatever their length",
     With(Numbered(11), {{"ICONNU~3.ICN", "ICONNU~3.ICN"},
                         {"ICONN~10.ICN", "ICONN~10.ICN"},
                         {"icon number 03.icn", "ICONNU~4.ICN"},
                         {"icon number 04.icn", "ICONNU~5.ICN"},
                         {"icon number 05.icn", "ICONNU~6.ICN"},
                         {"icon number 06.icn", "ICONNU~7.ICN"},
                         {"icon number 07.icn", "ICONNU~8.ICN"},
                         {"icon number 08.icn", "ICONNU~9.ICN"},
                         {"icon number 09.icn", "ICONN~11.ICN"},
                         {"icon number 10.icn", "ICONN~12.ICN"},
                         {"icon number 11.icn", "ICONN~13.ICN"}})},
    {"characters DOS forbids or code page 437 lacks, and bytes that are no UTF-8",
     {{"a+b.icn", "A_B~1.ICN"},
      {"a[1].icn", "A_1_~1.ICN"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.icn", "__~1.ICN"},
      {"caf\xC3\xA9 au lait.icn",
       "CAF\x90"
       "AU~1.ICN"},
      {"bad\xFF.icn", "BAD_~1.ICN"},
      {"cut\xC3.icn", "CUT_~1.ICN"},
      {"tab\there.i*n", "TAB_HE~1.I_N"}}},
    {"spaces among the leading and trailing dots",
     {{". .x", "X~1"}, {"x y. .", "XY~1"}, {"a . b .c", "AB~1.C"}, {"e. x t", "E~1.XT"}}},
    {"numbers in the byte order of host names that agree over many bytes",
     {{"shared b", "SHARED~1"},
      {"shared beginning", "SHARED~2"},
      {"shared beginning 1", "SHARED~3"},
      {"shared beginning 10", "SHARED~4"},
      {"shared beginning 2", "SHARED~5"},
      {"shared beginning!", "SHARED~6"},
      {"shared beginning\xC3\xA9", "SHARED~7"},
      {"sharee name", "SHAREE~1"}}},
    {"dot-files",
     {{".hidden", "HIDDEN~1"}, {".config.json", "CONFIG~1.JSO"}, {".icn", "ICN~1"}, {".x", "X~1"}, {"X", "X"}}},
    {"long directory names",
     {{"Long Directory Name", "LONGDI~1"}, {"long directory name 2", "LONGDI~3"}, {"LongDirectory", "LONGDI~2"}}},
};

class ShortNamesTable : public testing::TestWithParam<Tree> {};

TEST_P(ShortNamesTable, ListingGivesTheNamesWhateverTheHostsOrder) {
  const Listing& expected = GetParam().names;
  std::vector<std::string> hostNames = HostNamesOf(expected);
  // A fixed seed, so that a failing order comes up again on the next run.
  std::mt19937 shuffle(7);
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    // A new object for each order: one that remembered the names of the run before would give them
    // again and hide a dependence on the order.
    NamesGiven fresh;
    EXPECT_EQ(Assign(fresh, hostNames), expected);
    EXPECT_EQ(Assign(fresh, hostNames), expected) << "the same directory read again";
    // Shuffling last leaves run 0 in byte order and gives the other three runs mixed ones.
    std::shuffle(hostNames.begin(), hostNames.end(), shuffle);
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, ShortNamesTable, testing::ValuesIn(kTrees),
                         [](const testing::TestParamInfo<Tree>& tested) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores here, so "case
                           // collisions: the first in byte order..." becomes casecollisions. The
                           // cast matters because isalnum is undefined for negative char values.
                           for (const char* c = tested.param.what; *c != '\0' && *c != ':' && *c != ','; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST(ShortNames, NamesStayWithTheirFilesWhateverJoinsTheDirectory) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> after;
    // The names at the second reading only. With a and b first given ~1 and ~2, a leaving and c
    // joining, c gets ~3 although no file uses ~1 any more.
    Listing expected;
  } cases[] = {
      {"a newcomer sorting first takes no number",
       {"my icon b.icn"},
       {"my icon b.icn", "my icon a.icn"},
       {{"my icon a.icn", "MYICON~2.ICN"}, {"my icon b.icn", "MYICON~1.ICN"}}},
      {"a newcomer spelled in capitals takes no 8.3 name",
       {"frame.icn"},
       {"frame.icn", "FRAME.ICN"},
       {{"FRAME.ICN", "FRAME~1.ICN"}, {"frame.icn", "FRAME.ICN"}}},
      {"a newcomer named like a short name takes it from nobody",
       {"my diagonal icon.icn"},
       {"my diagonal icon.icn", "MYDIAG~1.ICN"},
       {{"MYDIAG~1.ICN", "MYDIAG~2.ICN"}, {"my diagonal icon.icn", "MYDIAG~1.ICN"}}},
      // A short name on the screen never comes to mean another file.
      {"a name that goes keeps its number from a newcomer, the others stay",
       {"my icon a.icn", "my icon b.icn"},
       {"my icon b.icn", "my icon c.icn"},
       {{"my icon b.icn", "MYICON~2.ICN"}, {"my icon c.icn", "MYICON~3.ICN"}}},
      {"a host rename leaves the old number behind",
       {"my icon a.icn"},
       {"my icon z.icn"},
       {{"my icon z.icn", "MYICON~2.ICN"}}},
      {"names that have all left keep their numbers from a newcomer",
       {"my icon a.icn", "my icon b.icn", "my icon c.icn", "my icon d.icn", "my icon e.icn", "my icon f.icn"},
       {"my icon z.icn"},
       {{"my icon z.icn", "MYICON~7.ICN"}}},
      {"a newcomer spelled like a freed short name takes another",
       {"my icon a.icn"},
       {"MYICON~1.ICN"},
       {{"MYICON~1.ICN", "MYICON~2.ICN"}}},
      // Only the generated names are held: an 8.3 name goes back to its file.
      {"a renamed 8.3 name that comes back has its name again",
       {"frame.icn"},
       {"FRAME.ICN"},
       {{"FRAME.ICN", "FRAME.ICN"}}},
      {"a host name with a trailing dot keeps the name without it",
       {"name."},
       {"name.", "NAME"},
       {{"NAME", "NAME~1"}, {"name.", "NAME"}}},
      {"a name in DOS's own spelling keeps it",
       {"ICON.ICN"},
       {"icon.icn", "ICON.ICN"},
       {{"ICON.ICN", "ICON.ICN"}, {"icon.icn", "ICON~1.ICN"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamesGiven given;
    // The result is not needed; the call is made for the names that given remembers from it.
    NamesOf(given, c.before);
    EXPECT_EQ(Assign(given, c.after), c.expected);
    // The newcomers' names must hold as well: reading an unchanged directory may not move anyone
    // up a number.
    EXPECT_EQ(Assign(given, c.after), c.expected) << "read once more";
  }
}

TEST(ShortNames, ThousandsOfOneKindEachHaveTheirOwnName) {
  std::vector<std::string> hostNames;
  hostNames.reserve(12000);
  for (int n = 0; n < 12000; ++n) hostNames.push_back("long icon name " + std::to_string(n) + ".icn");
  NamesGiven given;
  std::vector<std::string> names = NamesOf(given, hostNames);
  // Sorting puts equal names side by side for adjacent_find and is what binary_search requires.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  // Base, tilde and number share eight characters: two digits leave five letters, three leave
  // four, four leave three and five leave two. LO~12000 is the last number for 12000 names counted
  // from 1.
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "LONGI~99.ICN"));
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "LONG~999.ICN"));
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "LON~1000.ICN"));
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "LO~12000.ICN"));
}

TEST(ShortNames, ThousandsReadAgainAfterChangesKeepTheirNamesAndGiveNoneTwice) {
  NamesGiven given;
  std::vector<std::string> before;
  before.reserve(12000);
  for (int n = 0; n < 12000; ++n) before.push_back("long icon name " + std::to_string(n) + ".icn");
  Listing first = Assign(given, before);
  // A tenth leaves, as many newcomers join, and the host lists them in another order.
  std::vector<std::string> after;
  after.reserve(before.size());
  // Every n ending in 3 is replaced, 1200 of the 12000, and the others keep their host names.
  for (size_t n = 0; n < before.size(); ++n)
    after.push_back(n % 10 == 3 ? "new icon name " + std::to_string(n) + ".icn" : before[n]);
  std::shuffle(after.begin(), after.end(), std::mt19937(3));
  Listing second = Assign(given, after);
  // Holds the names of the files that left too, so a freed name handed to a newcomer is caught.
  std::set<std::string> givenFirst;
  for (const auto& [host, dos] : first) givenFirst.insert(dos);
  for (const auto& [host, dos] : second) {
    SCOPED_TRACE(host);
    if (first.count(host)) {
      EXPECT_EQ(dos, first.at(host));
    } else {
      EXPECT_FALSE(givenFirst.count(dos)) << "a name once given goes to no other file";
    }
  }
}

// A directory keeps its host names in the order of their DOS names, not the
// host's: the names stay with their host names through the new order.
TEST(ShortNames, AListingPutInAnotherOrderKeepsEachNameWithItsHostName) {
  std::vector<std::string> hostNames;
  hostNames.reserve(3000);
  for (int n = 0; n < 3000; ++n) hostNames.push_back("long icon name " + std::to_string(n) + ".icn");
  NamesGiven given;
  auto listing = std::make_shared<HostNameList>();
  for (const std::string& hostName : hostNames) listing->add(hostName);
  std::vector<PackedName> names = given.assign(listing);
  auto reordered = std::make_shared<HostNameList>();
  std::vector<uint32_t> moved(hostNames.size());
  // Fills the new list from the back, so old place 2999 goes to 0 and old place 0 to 2999. moved
  // is indexed by old place and holds the new one. The decrement in the condition lets the
  // unsigned index reach 0 without wrapping inside the body.
  for (size_t at = hostNames.size(); at-- > 0;) {
    moved[at] = static_cast<uint32_t>(reordered->size());
    reordered->add(hostNames[at]);
  }
  given.reorder(reordered, moved);
  // The test gives up its hold on the old list, so what follows cannot lean on it; the packed
  // names taken from it are still unpacked below.
  listing.reset();

  // One leaves and one joins: were a name lost, those after the one that
  // left would move up a number.
  std::vector<std::string> after(hostNames.begin() + 1, hostNames.end());
  after.push_back("long icon name new.icn");
  std::shuffle(after.begin(), after.end(), std::mt19937(5));
  Listing second = Assign(given, after);
  std::set<std::string> givenFirst;
  for (const PackedName& name : names) givenFirst.insert(UnpackedName(name));
  // Starts at 1 because the host name at 0 is the one that left. names is still in the first
  // list's order, so the same index fits both vectors.
  for (size_t at = 1; at < hostNames.size(); ++at) {
    SCOPED_TRACE(hostNames[at]);
    EXPECT_EQ(second.at(hostNames[at]), UnpackedName(names[at]));
  }
  // "long icon name 0.icn" came first in byte order and left a low number free; the newcomer may
  // not have it.
  EXPECT_FALSE(givenFirst.count(second.at("long icon name new.icn")));
}

}  // namespace
}  // namespace palmtop
