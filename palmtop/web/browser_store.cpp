#include "palmtop/web/browser_store.h"

#include <emscripten.h>

namespace {

// The page's side (`Module.palmtop`, page.js). The bytes are copied out of
// the machine's memory before the first wait, while they are still where
// DOS gave them.
EM_ASYNC_JS(int, PageStoreFile, (int letter, const char* path, const uint8_t* contents, size_t size), {
  const bytes = HEAPU8.slice(contents, contents + size);
  return await Module.palmtop.storeFile(String.fromCharCode(letter), UTF8ToString(path), bytes);
});
EM_ASYNC_JS(int, PageRenameEntry, (int letter, const char* from, const char* to), {
  return await Module.palmtop.renameEntry(String.fromCharCode(letter), UTF8ToString(from), UTF8ToString(to));
});
EM_ASYNC_JS(int, PageRemoveFile, (int letter, const char* path),
            { return await Module.palmtop.removeFile(String.fromCharCode(letter), UTF8ToString(path)); });

}  // namespace

namespace palmtop {

uint16_t BrowserStore::storeFile(const std::string& path, std::span<const uint8_t> contents) {
  return static_cast<uint16_t>(PageStoreFile(letter_, path.c_str(), contents.data(), contents.size()));
}

uint16_t BrowserStore::renameEntry(const std::string& from, const std::string& to) {
  return static_cast<uint16_t>(PageRenameEntry(letter_, from.c_str(), to.c_str()));
}

uint16_t BrowserStore::removeFile(const std::string& path) {
  return static_cast<uint16_t>(PageRemoveFile(letter_, path.c_str()));
}

}  // namespace palmtop
