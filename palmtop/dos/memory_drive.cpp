/*
 * Holds a drive as a tree of named nodes, shared by every directory and file open on it. The drive
 * finds a path's node and wraps it in a MemoryDirectory, which opens files as private copies; a
 * new file is made as a temporary, written, synced and only then named. Changes made through
 * directories and files are put to the store first and reach the tree only when it agrees, while
 * the drive's own add, remove and rename calls alter the tree alone. Nothing here locks, so one
 * drive's objects must not be used from two threads at once.
 */
#include "palmtop/dos/memory_drive.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <map>
#include <utility>

#include "platform/dos_codes.h"

namespace palmtop {

// A file or a directory. A node taken out of the tree has no parent: what
// is still open on it fails, as on a removed host directory.
struct MemoryNode {
  bool directory = false;
  std::string name;
  // A bare pointer, since the parent's map owns the child and a shared pointer back would keep
  // both alive for good. Detach() must clear it before the parent can go.
  MemoryNode* parent = nullptr;
  uint64_t number = 0;
  uint8_t attributes = 0;  // read-only, hidden, system, archive
  int64_t modified = 0;    // Unix seconds
  int64_t changed = 0;     // the tree's count of changes at its last one
  std::vector<uint8_t> contents;
  // A sorted map, so listings come out in byte order, and one whose references and iterators
  // survive an insertion, which renameEntry() counts on.
  std::map<std::string, std::shared_ptr<MemoryNode>> entries;
  // Files DOS is writing, under names that no listing shows.
  std::map<std::string, std::shared_ptr<MemoryNode>> temporaries;
};

struct MemoryTree {
  // Not owned, and null where nothing is stored. It must last as long as any open directory or
  // file, since these keep the tree alive after the drive.
  DriveStore* store = nullptr;
  dev_t device = 0;
  uint64_t numbers = 0;
  int64_t changes = 0;
  std::shared_ptr<MemoryNode> root;
  // The directories changed since the last takeChanges(); past a bound
  // they are lost, and every watch is then changed.
  std::vector<int> reports;
  bool reportsLost = false;

  std::shared_ptr<MemoryNode> make(bool directory, int64_t modified);
  // A change to the entry `node`, which its directory reports.
  void changed(MemoryNode& node);
  // A change to the names in `directory`.
  void report(const MemoryNode& directory);
  std::string pathOf(const MemoryNode& node) const;
  std::string pathOf(const MemoryNode& directory, const std::string& name) const;
  FileIdentity identityOf(const MemoryNode& node) const;
  bool attached(const MemoryNode& node) const;
};

namespace {

constexpr size_t kMostReports = 4096;
constexpr uint8_t kKeptAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// Each drive's own device number, from the top down, far from a host's.
std::atomic<uint64_t> gDrives{0};

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The components of a path, or nothing where one is unusable.
std::optional<std::vector<std::string>> ComponentsOf(const std::string& path) {
  std::vector<std::string> components;
  if (path.empty()) return components;
  size_t start = 0;
  for (;;) {
    // For "A/B" the first round takes "A" up to the slash, the second "B" up to the end. A
    // leading, trailing or doubled slash gives an empty component, so the whole path is refused.
    size_t end = std::min(path.find('/', start), path.size());
    std::string component = path.substr(start, end - start);
    if (component.empty() || component == "." || component == ".." || component.find('\0') != std::string::npos) {
      return std::nullopt;
    }
    components.push_back(std::move(component));
    if (end == path.size()) return components;
    start = end + 1;
  }
}

// The directory `components` name, from `root`; nothing where one is
// missing or no directory.
MemoryNode* Find(MemoryNode& root, const std::vector<std::string>& components, size_t count) {
  MemoryNode* at = &root;
  for (size_t index = 0; index < count; ++index) {
    auto found = at->entries.find(components[index]);
    if (found == at->entries.end() || !found->second->directory) return nullptr;
    at = found->second.get();
  }
  return at;
}

// Goes through the whole subtree because a directory deep inside may still be open: left as it
// was, its parent pointer could lead to a node that has been freed.
void Detach(MemoryNode& node) {
  node.parent = nullptr;
  for (auto& [name, entry] : node.entries) Detach(*entry);
}

// Climbs from `node` to the top, starting with `node` itself, so a directory holds itself. Moves
// use this to refuse putting A inside A/B, which would cut both off from the root in a ring.
bool Holds(const MemoryNode& directory, const MemoryNode* node) {
  for (; node; node = node->parent) {
    if (node == &directory) return true;
  }
  return false;
}

// A file open on the drive. It is read and written in a copy of its own,
// which becomes the file's contents (and goes to the store) at sync(): a
// rewrite the store refuses leaves the file as it was.
class MemoryFile final : public DriveFile {
 public:
  // The contents are copied through node_, as `node` has been moved from by then; so node_ must
  // stay declared before data_.
  MemoryFile(std::shared_ptr<MemoryTree> tree, std::shared_ptr<MemoryNode> node, bool temporary, bool writable)
      : tree_(std::move(tree)),
        node_(std::move(node)),
        data_(node_->contents),
        temporary_(temporary),
        writable_(writable) {}

  int64_t read(uint8_t* bytes, size_t count) override {
    // position_ never passes the end of data_, so the copy below starts inside it or at its end:
    // with 10 bytes, position 8 and count 5 it moves 2, and at the end 0.
    size_t moved = position_ < data_.size() ? std::min(count, data_.size() - position_) : 0;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), moved, bytes);
    position_ += moved;
    return static_cast<int64_t>(moved);
  }

  int64_t write(const uint8_t* bytes, size_t count) override {
    if (!writable_) {
      errno = EBADF;
      return -1;
    }
    if (data_.size() < position_ + count) data_.resize(position_ + count);
    std::copy_n(bytes, count, data_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += count;
    dirty_ = true;
    return static_cast<int64_t>(count);
  }

  bool truncateHere() override {
    if (!writable_) return false;
    data_.resize(position_);
    dirty_ = true;
    return true;
  }

  // Publishes the private copy. A file with nothing written is left alone, so its time and
  // identity stay. On a refusal the node keeps its old contents and dirty_ stays set, so a later
  // call tries again.
  uint16_t sync() override {
    if (!dirty_) return 0;
    // A temporary has no path yet, so the store gets it in nameTemporary(). Any other file must
    // still be in the tree, since pathOf() of a removed node would give the empty path.
    if (!temporary_) {
      if (!tree_->attached(*node_)) return kDosAccessDenied;
      if (tree_->store) {
        if (uint16_t error = tree_->store->storeFile(tree_->pathOf(*node_), data_)) return error;
      }
    }
    node_->contents = data_;
    node_->modified = Now();
    node_->attributes |= kAttrArchive;
    tree_->changed(*node_);
    dirty_ = false;
    return 0;
  }

  std::optional<FileIdentity> identity() override { return tree_->identityOf(*node_); }
  bool close() override { return true; }

 private:
  std::shared_ptr<MemoryTree> tree_;
  std::shared_ptr<MemoryNode> node_;
  std::vector<uint8_t> data_;
  size_t position_ = 0;
  bool temporary_;
  bool writable_;
  bool dirty_ = false;
};

class MemoryDirectory final : public DriveDirectory {
 public:
  MemoryDirectory(std::shared_ptr<MemoryTree> tree, std::shared_ptr<MemoryNode> node)
      : tree_(std::move(tree)), node_(std::move(node)) {}

  MemoryNode& node() const { return *node_; }

  DirectoryIdentity identity() const override { return {tree_->device, static_cast<ino_t>(node_->number)}; }
  std::optional<int64_t> modified() const override { return node_->modified; }

  bool listNames(HostNameList& names) override {
    if (!tree_->attached(*node_)) return false;
    for (const auto& [name, entry] : node_->entries) names.add(name);
    return true;
  }

  StoredLook look(const std::string& hostName) const override {
    StoredLook look;
    const MemoryNode* entry = find(hostName);
    if (!entry) return look;
    look.kind = StoredLook::Kind::kEntry;
    look.attributes = entry->directory ? uint8_t{kAttrDirectory} : entry->attributes;
    look.size = entry->contents.size();
    look.modified = entry->modified;
    look.identity = tree_->identityOf(*entry);
    return look;
  }

  std::unique_ptr<DriveFile> open(const std::string& hostName, const std::optional<std::string>&, FileAccess access,
                                  bool truncate) const override {
    auto found = node_->entries.find(hostName);
    if (found == node_->entries.end() || found->second->directory) {
      errno = ENOENT;
      return nullptr;
    }
    auto file = std::make_unique<MemoryFile>(tree_, found->second, false, access != FileAccess::kRead);
    // The position is still 0, so this empties the copy; the file keeps its contents until sync().
    // A truncating open for reading fails here.
    if (truncate && !file->truncateHere()) return nullptr;
    return file;
  }

  // The node goes into `temporaries` without a parent, so it has no path and its syncs report to
  // no directory. Its number is unique in the tree, so its name meets no other temporary's.
  std::unique_ptr<DriveFile> createTemporary(std::string& temporaryName) const override {
    if (!tree_->attached(*node_)) return nullptr;
    std::shared_ptr<MemoryNode> made = tree_->make(false, Now());
    made->attributes = kAttrArchive;
    temporaryName = ".glyphary-" + std::to_string(made->number) + ".tmp";
    node_->temporaries[temporaryName] = made;
    return std::make_unique<MemoryFile>(tree_, made, true, true);
  }

  // The file must have been synced first, as its node's contents are what is stored and shown, not
  // the open file's copy. `replaced` is the identity the caller expects at `hostName`, or nothing
  // for a free name.
  uint16_t nameTemporary(const std::string& temporaryName, const std::string& hostName,
                         const std::optional<FileIdentity>& replaced) const override {
    auto temporary = node_->temporaries.find(temporaryName);
    if (temporary == node_->temporaries.end() || !tree_->attached(*node_)) return kDosAccessDenied;
    // An entry that came, went or changed since the caller looked no longer matches, and the call
    // is refused.
    if (identityOf(hostName) != replaced) return kDosFileExists;
    std::shared_ptr<MemoryNode> file = temporary->second;
    if (tree_->store) {
      if (uint16_t error = tree_->store->storeFile(tree_->pathOf(*node_, hostName), file->contents)) return error;
    }
    node_->temporaries.erase(temporary);
    // Makes an empty slot where the name is new. An entry being replaced is detached, so a file
    // still open on it can no longer sync changes.
    std::shared_ptr<MemoryNode>& place = node_->entries[hostName];
    if (place) Detach(*place);
    file->name = hostName;
    file->parent = node_.get();
    place = file;
    tree_->changed(*file);
    return 0;
  }

  uint16_t remove(const std::string& hostName) const override {
    if (node_->temporaries.erase(hostName) != 0) return 0;
    auto found = node_->entries.find(hostName);
    if (found == node_->entries.end() || found->second->directory || !tree_->attached(*node_)) {
      return kDosAccessDenied;
    }
    if (tree_->store) {
      if (uint16_t error = tree_->store->removeFile(tree_->pathOf(*found->second))) return error;
    }
    std::shared_ptr<MemoryNode> removed = found->second;
    node_->entries.erase(found);
    Detach(*removed);
    node_->modified = Now();
    tree_->report(*node_);
    return 0;
  }

  std::optional<FileIdentity> identityOf(const std::string& hostName) const override {
    const MemoryNode* entry = find(hostName);
    return entry ? std::optional<FileIdentity>(tree_->identityOf(*entry)) : std::nullopt;
  }

  uint16_t move(const std::string& hostName, const DriveDirectory& to, const std::string& newName) const override {
    // The other directory is one of the same drive, so one in memory too.
    MemoryNode& target = static_cast<const MemoryDirectory&>(to).node();
    auto found = node_->entries.find(hostName);
    if (found == node_->entries.end() || !tree_->attached(*node_) || !tree_->attached(target) ||
        Holds(*found->second, &target)) {
      return kDosAccessDenied;
    }
    if (target.entries.count(newName) != 0) return kDosFileExists;
    if (tree_->store) {
      std::string from = tree_->pathOf(*found->second);
      if (uint16_t error = tree_->store->renameEntry(from, tree_->pathOf(target, newName))) return error;
    }
    std::shared_ptr<MemoryNode> moved = found->second;
    node_->entries.erase(found);
    moved->name = newName;
    moved->parent = &target;
    target.entries[newName] = moved;
    node_->modified = target.modified = Now();
    // Both directories are told: the old one here, the new one through changed(). A rename within
    // one directory queues it twice.
    tree_->report(*node_);
    tree_->changed(*moved);
    return 0;
  }

  bool sync() const override { return true; }

 private:
  const MemoryNode* find(const std::string& hostName) const {
    auto found = node_->entries.find(hostName);
    return found == node_->entries.end() ? nullptr : found->second.get();
  }

  std::shared_ptr<MemoryTree> tree_;
  std::shared_ptr<MemoryNode> node_;
};

}  // namespace

std::shared_ptr<MemoryNode> MemoryTree::make(bool directory, int64_t modified) {
  auto node = std::make_shared<MemoryNode>();
  node->directory = directory;
  node->number = ++numbers;
  node->modified = modified;
  node->changed = ++changes;
  return node;
}

void MemoryTree::changed(MemoryNode& node) {
  node.changed = ++changes;
  if (node.parent) report(*node.parent);
}

void MemoryTree::report(const MemoryNode& directory) {
  // The 4097th report without a reading drops the 4096 before it and sets the flag, so the queue
  // stays bounded when nobody calls takeChanges().
  if (reports.size() == kMostReports) {
    reports.clear();
    reportsLost = true;
  }
  reports.push_back(static_cast<int>(directory.number));
}

std::string MemoryTree::pathOf(const MemoryNode& node) const {
  // Built from the end: for B.TXT in A, first "B.TXT", then "A/B.TXT". The root has no parent, so
  // it adds nothing and its own path is empty.
  std::string path;
  for (const MemoryNode* at = &node; at->parent; at = at->parent)
    path = path.empty() ? at->name : at->name + '/' + path;
  return path;
}

std::string MemoryTree::pathOf(const MemoryNode& directory, const std::string& name) const {
  std::string path = pathOf(directory);
  return path.empty() ? name : path + '/' + name;
}

FileIdentity MemoryTree::identityOf(const MemoryNode& node) const {
  return FileIdentity{device, static_cast<ino_t>(node.number), static_cast<off_t>(node.contents.size()), node.changed};
}

bool MemoryTree::attached(const MemoryNode& node) const {
  const MemoryNode* at = &node;
  while (at->parent) at = at->parent;
  // A missing parent alone does not prove a removal, as the root has none either, so the top
  // reached is compared with the root.
  return at == root.get();
}

MemoryDrive::MemoryDrive(DriveStore* store) : tree_(std::make_shared<MemoryTree>()) {
  tree_->store = store;
  // The first drive gets the largest dev_t, the next one less, so nodes with the same number on
  // two drives have different identities.
  tree_->device = static_cast<dev_t>(std::numeric_limits<dev_t>::max() - gDrives.fetch_add(1));
  tree_->root = tree_->make(true, Now());
}

MemoryDrive::~MemoryDrive() = default;

// A file in the way can only be met before anything has been made, as all below a new directory is
// new; so a false return leaves the tree unchanged.
bool MemoryDrive::addDirectory(const std::string& path) {
  std::optional<std::vector<std::string>> components = ComponentsOf(path);
  if (!components) return false;
  MemoryNode* at = tree_->root.get();
  for (const std::string& component : *components) {
    std::shared_ptr<MemoryNode>& entry = at->entries[component];
    if (!entry) {
      entry = tree_->make(true, Now());
      entry->name = component;
      entry->parent = at;
      tree_->changed(*entry);
    } else if (!entry->directory) {
      return false;
    }
    at = entry.get();
  }
  return true;
}

bool MemoryDrive::addFile(const std::string& path, std::vector<uint8_t> contents, int64_t modifiedUnixSeconds,
                          uint8_t dosAttributes) {
  std::optional<std::vector<std::string>> components = ComponentsOf(path);
  if (!components || components->empty()) return false;
  std::string name = components->back();
  components->pop_back();
  std::string parent;
  for (const std::string& component : *components) parent += (parent.empty() ? "" : "/") + component;
  if (!addDirectory(parent)) return false;
  MemoryNode* directory = Find(*tree_->root, *components, components->size());
  std::shared_ptr<MemoryNode>& place = directory->entries[name];
  // Only an entry that was there already can fail this, so no empty slot made by the line above
  // stays behind.
  if (place && place->directory) return false;
  if (place) Detach(*place);
  // A new node, not new contents in the old one: files open on the old one then find it detached
  // and cannot sync over this one.
  place = tree_->make(false, modifiedUnixSeconds);
  place->name = name;
  place->parent = directory;
  place->contents = std::move(contents);
  place->attributes = dosAttributes & kKeptAttributes;
  tree_->changed(*place);
  return true;
}

bool MemoryDrive::removeEntry(const std::string& path) {
  std::optional<std::vector<std::string>> components = ComponentsOf(path);
  if (!components || components->empty()) return false;
  MemoryNode* directory = Find(*tree_->root, *components, components->size() - 1);
  if (!directory) return false;
  auto found = directory->entries.find(components->back());
  if (found == directory->entries.end()) return false;
  std::shared_ptr<MemoryNode> removed = found->second;
  directory->entries.erase(found);
  Detach(*removed);
  tree_->report(*directory);
  return true;
}

bool MemoryDrive::renameEntry(const std::string& from, const std::string& to) {
  std::optional<std::vector<std::string>> source = ComponentsOf(from);
  std::optional<std::vector<std::string>> target = ComponentsOf(to);
  if (!source || !target || source->empty() || target->empty()) return false;
  MemoryNode* fromDirectory = Find(*tree_->root, *source, source->size() - 1);
  MemoryNode* toDirectory = Find(*tree_->root, *target, target->size() - 1);
  if (!fromDirectory || !toDirectory) return false;
  auto found = fromDirectory->entries.find(source->back());
  if (found == fromDirectory->entries.end() || Holds(*found->second, toDirectory)) return false;
  std::shared_ptr<MemoryNode>& place = toDirectory->entries[target->back()];
  // Renaming an entry to its own name ends here; going on would put it in its slot and then erase
  // that same slot.
  if (place == found->second) return true;
  if (place && place->directory) return false;
  if (place) Detach(*place);
  std::shared_ptr<MemoryNode> moved = found->second;
  place = moved;
  fromDirectory->entries.erase(found);
  moved->name = target->back();
  moved->parent = toDirectory;
  tree_->report(*fromDirectory);
  tree_->changed(*moved);
  return true;
}

std::optional<std::vector<uint8_t>> MemoryDrive::contentsOf(const std::string& path) const {
  std::optional<std::vector<std::string>> components = ComponentsOf(path);
  if (!components || components->empty()) return std::nullopt;
  MemoryNode* directory = Find(*tree_->root, *components, components->size() - 1);
  if (!directory) return std::nullopt;
  auto found = directory->entries.find(components->back());
  if (found == directory->entries.end() || found->second->directory) return std::nullopt;
  return found->second->contents;
}

std::optional<std::vector<std::string>> MemoryDrive::namesIn(const std::string& path) const {
  std::optional<std::vector<std::string>> components = ComponentsOf(path);
  const MemoryNode* directory = components ? Find(*tree_->root, *components, components->size()) : nullptr;
  if (!directory) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& [name, entry] : directory->entries) names.push_back(name);
  return names;
}

std::unique_ptr<DriveDirectory> MemoryDrive::openDirectory(const std::string& path) {
  std::optional<std::vector<std::string>> components = ComponentsOf(path);
  if (!components) return nullptr;
  MemoryNode* found = Find(*tree_->root, *components, components->size());
  if (!found) return nullptr;
  // Find() gives a bare pointer, but an open directory must own a share of its node. That share is
  // fetched from the parent's map under the node's name, which must therefore match its key, or
  // from the tree for the root.
  std::shared_ptr<MemoryNode> node = found == tree_->root.get() ? tree_->root : found->parent->entries[found->name];
  return std::make_unique<MemoryDirectory>(tree_, std::move(node));
}

// Memory has no fixed size: the most DOS can tell.
int64_t MemoryDrive::freeSpace() { return std::numeric_limits<int64_t>::max(); }

std::optional<std::filesystem::path> MemoryDrive::hostPathOf(const std::string&) const { return std::nullopt; }

// The node's number serves as the watch, the same value report() queues, so no table of watches is
// needed.
int MemoryDrive::watch(const DriveDirectory& directory) {
  return static_cast<int>(static_cast<const MemoryDirectory&>(directory).node().number);
}

// Nothing to undo: changes are queued for a directory whether it is watched or not, so
// takeChanges() can also return numbers that nobody watches any more.
void MemoryDrive::unwatch(int) {}

// Adds to `watches` without clearing it, and may name a directory more than once. False means that
// reports were dropped since the last call, so the numbers handed over are not the full list.
bool MemoryDrive::takeChanges(std::vector<int>& watches) {
  watches.insert(watches.end(), tree_->reports.begin(), tree_->reports.end());
  tree_->reports.clear();
  bool trusted = !tree_->reportsLost;
  tree_->reportsLost = false;
  return trusted;
}

}  // namespace palmtop
