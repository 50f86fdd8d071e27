// The page's power switch: the virtual palmtop in the browser, running
// Glyphary on the drives the page gives (A:, B:, C:, E:), each held in
// memory and written through to the page's store (browser_store.h). The
// page does everything the user sees and hears; this side waits for it
// through Asyncify, so the blocking key read, the program's delays and
// each change to a drive hand the browser its thread back.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "palmtop/dos/memory_drive.h"
#include "palmtop/graphics/graphics_engine.h"
#include "palmtop/machine/machine.h"
#include "palmtop/programs/built_in_programs.h"
#include "palmtop/programs/icon_editor.h"
#include "palmtop/web/browser_store.h"
#include "shell/startup.h"

namespace {

// The page's side of each event; `Module.palmtop` is glyphary.js's.
// A key wait draws the screen (GlypharyCanvasWords), tells whether the
// icon editor holds unsaved changes, and answers the next key as charCode
// | scanCode << 8, a typed character of code page 437 as kTyped | code, or
// -1 once the power switch is pressed.
EM_ASYNC_JS(int, WaitForPageKey, (int unsaved), { return await Module.palmtop.nextKey(unsaved); });
EM_ASYNC_JS(void, PageDelay, (double milliseconds), { await Module.palmtop.delay(milliseconds); });
EM_JS(void, PageTone, (double hertz), { Module.palmtop.tone(hertz); });
// Drive `letter` as the page gives it (page.js's drive()): -1 where it
// gives none, else the number of its entries, folders before what they
// hold; `readOnly` says whether it is mapped read-only.
EM_JS(int, PageDriveEntries, (int letter, int* readOnly), {
  const drive = Module.palmtop.drive(String.fromCharCode(letter));
  if (!drive) return -1;
  HEAP32[readOnly >> 2] = drive.readOnly ? 1 : 0;
  return drive.entries.length;
});
// The UTF-8 bytes of entry `index`'s path from the drive's root; its data's in `dataBytes`, -1 for a folder.
EM_JS(int, PageEntrySizes, (int letter, int index, int* dataBytes), {
  const entry = Module.palmtop.drive(String.fromCharCode(letter)).entries[index];
  HEAP32[dataBytes >> 2] = entry.directory ? -1 : entry.data.length;
  return lengthBytesUTF8(entry.path.join('/'));
});
// Copies entry `index`'s path (with its NUL) and data; returns when it was last changed, in Unix seconds.
EM_JS(double, PageCopyEntry, (int letter, int index, char* path, int pathBytes, uint8_t* data), {
  const entry = Module.palmtop.drive(String.fromCharCode(letter)).entries[index];
  stringToUTF8(entry.path.join('/'), path, pathBytes + 1);
  if (!entry.directory) HEAPU8.set(entry.data, data);
  return Math.floor((entry.modified ? entry.modified.getTime() : Date.now()) / 1000);
});
EM_JS(void, PagePoweredOff, (int status), { Module.palmtop.poweredOff(status); });

constexpr int kTyped = 0x10000;  // keys.js

palmtop::Machine machine;
std::array<uint32_t, palmtop::GraphicsEngine::kWidth * palmtop::GraphicsEngine::kHeight> canvasWords;

// The drives the page may give, each with its store; D: is the ROM drive.
// The first present of them is where the program starts.
std::array<palmtop::BrowserStore, 4> stores = {palmtop::BrowserStore('C'), palmtop::BrowserStore('A'),
                                               palmtop::BrowserStore('B'), palmtop::BrowserStore('E')};

// Maps each drive the page gives; false when it gives none or one cannot be mapped.
bool MapPageDrives(std::string& start) {
  for (palmtop::BrowserStore& store : stores) {
    char letter = store.letter();
    int readOnly = 0;
    int count = PageDriveEntries(letter, &readOnly);
    if (count < 0) continue;
    auto drive = std::make_unique<palmtop::MemoryDrive>(&store);
    for (int index = 0; index < count; ++index) {
      int dataBytes = 0;
      std::string path(static_cast<size_t>(PageEntrySizes(letter, index, &dataBytes)), '\0');
      std::vector<uint8_t> contents(static_cast<size_t>(dataBytes < 0 ? 0 : dataBytes));
      double modified = PageCopyEntry(letter, index, path.data(), static_cast<int>(path.size()), contents.data());
      bool added = dataBytes < 0 ? drive->addDirectory(path)
                                 : drive->addFile(path, std::move(contents), static_cast<int64_t>(modified));
      if (!added) return false;
    }
    if (!machine.dos.mapDrive(letter, std::move(drive), readOnly != 0)) return false;
    if (start.empty()) start = std::string(1, letter) + ":\\";
  }
  return !start.empty();
}

}  // namespace

// The screen as the canvas's pixel words, `ink` and `paper` as the page
// gives them, for the page to draw: compiled code expands the bits, where
// the page's script would still be interpreted at its first frame.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* GlypharyCanvasWords(uint32_t ink, uint32_t paper) {
  const palmtop::GraphicsEngine& graphics = machine.graphics;
  const uint8_t* row = graphics.pixels().data();
  uint32_t* word = canvasWords.data();
  for (int y = 0; y < graphics.height(); ++y, row += graphics.bytesPerRow()) {
    for (int x = 0; x < graphics.width(); ++x) *word++ = row[x >> 3] & (0x80 >> (x & 7)) ? ink : paper;
  }
  return canvasWords.data();
}

int main() {
  std::string start;
  std::string error;
  if (!MapPageDrives(start)) error = "the page's drives could not be mapped";
  if (!error.empty() || !palmtop::InstallBuiltInPrograms(machine, error) || !machine.dos.setStart(start)) {
    std::cerr << "glyphary: " << (error.empty() ? "no drive to start on" : error) << "\n";
    PagePoweredOff(2);
    return 2;
  }
  machine.keyboard.waitForKeys = [] {
    int key = WaitForPageKey(palmtop::IconEditorHasUnsavedChanges(machine));
    if (key < 0) return false;
    auto low = static_cast<uint8_t>(key & 0xFF);
    machine.keyboard.push(key & kTyped ? palmtop::TypedCharacter(low)
                                       : palmtop::KeyPair{low, static_cast<uint8_t>(key >> 8)});
    return true;
  };
  machine.onDelay = [](uint64_t microseconds) { PageDelay(static_cast<double>(microseconds) / 1000.0); };
  machine.speaker.onToneChange = [](double hertz) { PageTone(hertz); };
  palmtop::PlugIn(&machine);
  int status = 0;
  try {
    status = GlypharyMain();
  } catch (const palmtop::KeyInputEnded&) {
    status = 0;  // the power switch
  }
  palmtop::PlugIn(nullptr);
  PagePoweredOff(status);
  return status;
}
