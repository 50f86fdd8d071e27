// The DOS names of one host directory's entries. A host name that is a valid
// 8.3 name shows under it, upper-cased. Any other (too long, spaces, several
// dots, a leading dot, a character DOS forbids or code page 437 lacks, no
// valid UTF-8) shows under a short name made as Windows and Samba make them:
// the first six characters of the base, '~' and a number, and the first
// three of the last extension ("my diagonal icon.icn" is "MYDIAG~1.ICN", the
// tenth of its kind "MYDIA~10.ICN"). Spaces, leading dots and the other dots
// of the base are left out; a character DOS does not allow in a name, one
// code page 437 lacks and a byte that is no valid UTF-8 each become '_'.
// So does the later of two host names that are one DOS name once
// upper-cased ("frame.icn" beside "FRAME.ICN" is "FRAME~1.ICN").
//
// Who gets which name depends on the host names alone, not on the order in
// which the host lists them: of host names that are one 8.3 name, the first
// in byte order has it; the numbers go out in the byte order of the host
// names, each the lowest whose name no other entry has.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "palmtop/dos/dos_names.h"
#include "palmtop/dos/host_names.h"

namespace palmtop {

// What one host directory's entries were named during the run: a name
// stays with its host name while the host name stays, whatever joins the
// directory meanwhile. A generated short name is never given to another
// host name in the run, even once its own has left (deleted, or renamed on
// the host): a newcomer takes a new number, so that a short name that was
// on the screen never comes to mean another file. A host name that is its
// own DOS name's spelling is not kept: no newcomer can take such a name
// from it while it stays, since every other spelling of the name sorts
// after it; one that takes such a name once it has left is another file
// under a name of its own, which the check of what was shown (files_shown.h)
// keeps any call from taking for the old one.
class NamesGiven {
 public:
  // The DOS name of each of `hostNames` (the directory's entries as the host
  // lists them now, without "." and ".."), index for index; all zeros for
  // one that can have none (every number taken). The names given before to
  // host names still there stay theirs; of the others, the short names stay
  // taken. The listing is kept (shared with whoever lists the directory)
  // for the host names of what is kept.
  std::vector<PackedName> assign(std::shared_ptr<const HostNameList> hostNames);
  // The listing named last, its host names in another order: the one at
  // index i is now at moved[i] of `listing` (the index of one without a
  // DOS name is not read).
  void reorder(std::shared_ptr<const HostNameList> listing, const std::vector<uint32_t>& moved);
  bool empty() const { return given_.empty() && retired_.empty(); }

 private:
  // A host name kept with the DOS name it was given: a directory of long
  // names keeps one for every entry, so each is a small record.
  struct Given {
    uint32_t hostName;  // its index in hostNames_
    bool numbered;      // a generated name, not the host name's own 8.3 name
    PackedName dosName;
  };

  std::vector<Given> given_;
  std::shared_ptr<const HostNameList> hostNames_;  // the last listing named
  std::vector<PackedName> retired_;                // short names whose host names have left
};

// What each host directory listed during the run named its entries, by the
// directory's device and inode: however DOS reaches the directory, and
// however often it lists it again, a name stays with its file.
using NamesGivenByDirectory = std::map<std::pair<dev_t, ino_t>, NamesGiven>;

}  // namespace palmtop
