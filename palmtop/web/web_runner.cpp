// The page's power switch: the virtual palmtop in the browser, running
// Glyphary on the drives the page has laid out under /drives (one folder
// a letter). The page does everything the user sees and hears; this side
// waits for it through Asyncify, so the blocking key read and the
// program's delays hand the browser its thread back.
#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "palmtop/machine/machine.h"
#include "palmtop/programs/built_in_programs.h"
#include "palmtop/programs/icon_editor.h"
#include "shell/startup.h"

namespace {

// The page's side of each event; `Module.palmtop` is glyphary.js's.
// A key wait draws the screen, tells whether the icon editor holds unsaved
// changes, and answers the next key as charCode | scanCode << 8, a typed
// character of code page 437 as kTyped | code, or -1 once the power switch
// is pressed.
EM_ASYNC_JS(int, WaitForPageKey, (const uint8_t* pixels, int bytesPerRow, int unsaved),
            { return await Module.palmtop.nextKey(pixels, bytesPerRow, unsaved); });
EM_ASYNC_JS(void, PageDelay, (const uint8_t* pixels, int bytesPerRow, double milliseconds),
            { await Module.palmtop.delay(pixels, bytesPerRow, milliseconds); });
EM_JS(void, PageTone, (double hertz), { Module.palmtop.tone(hertz); });
EM_JS(void, PagePoweredOff, (const uint8_t* pixels, int bytesPerRow, int status),
      { Module.palmtop.poweredOff(pixels, bytesPerRow, status); });

constexpr int kTyped = 0x10000;  // keys.js

palmtop::Machine machine;

const uint8_t* Pixels() { return machine.graphics.pixels().data(); }
int BytesPerRow() { return machine.graphics.bytesPerRow(); }

// The drives the page may lay out, each a folder under /drives.
constexpr const char* kDriveLetters = "ABCE";

void MapPageDrives() {
  for (const char* letter = kDriveLetters; *letter; ++letter) {
    std::string folder = std::string("/drives/") + *letter;
    std::error_code failed;
    if (std::filesystem::is_directory(folder, failed)) machine.dos.mapDrive(*letter, folder, false);
  }
}

}  // namespace

int main() {
  MapPageDrives();
  std::string error;
  if (!palmtop::InstallBuiltInPrograms(machine, error) || !machine.dos.setStart("C:\\")) {
    std::cerr << "glyphary: " << (error.empty() ? "no drive C:" : error) << "\n";
    PagePoweredOff(Pixels(), BytesPerRow(), 2);
    return 2;
  }
  machine.keyboard.waitForKeys = [] {
    int key = WaitForPageKey(Pixels(), BytesPerRow(), palmtop::IconEditorHasUnsavedChanges(machine));
    if (key < 0) return false;
    auto low = static_cast<uint8_t>(key & 0xFF);
    machine.keyboard.push(key & kTyped ? palmtop::TypedCharacter(low)
                                       : palmtop::KeyPair{low, static_cast<uint8_t>(key >> 8)});
    return true;
  };
  machine.onDelay = [](uint64_t microseconds) {
    PageDelay(Pixels(), BytesPerRow(), static_cast<double>(microseconds) / 1000.0);
  };
  machine.speaker.onToneChange = [](double hertz) { PageTone(hertz); };
  palmtop::PlugIn(&machine);
  int status = 0;
  try {
    status = GlypharyMain();
  } catch (const palmtop::KeyInputEnded&) {
    status = 0;  // the power switch
  }
  palmtop::PlugIn(nullptr);
  PagePoweredOff(Pixels(), BytesPerRow(), status);
  return status;
}
