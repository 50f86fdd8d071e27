#include "palmtop/programs/icon_editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/dos_codes.h"
#include "platform/icon_format.h"

namespace palmtop {

namespace {

using Icon = std::array<uint8_t, kIconFileSize>;  // the whole file, header first

// The magnified grid: each pixel a 4 x 4 block in a 5-pixel pitch, with a
// dot on every corner so that clear pixels can be counted too.
constexpr int kGridX = 20, kGridY = 13, kPitch = 5;
constexpr int kGridRight = kGridX + kIconWidth * kPitch, kGridBottom = kGridY + kIconHeight * kPitch;
constexpr int kPreviewX = 300, kPreviewY = 40;  // the icon at actual size
constexpr int kInfoX = 420;
constexpr int kMessageY = 181;
constexpr int kKeyLineY = 190;  // the key line fills y 190 to 199

struct KeyName {
  const char* key;
  const char* action;
};
// Letters work in either case.
constexpr KeyName kEditingKeys[] = {{"Arrows", "Move"},  {"Space", "Toggle"}, {"S", "Set"},    {"C", "Clear"},
                                    {"I", "Invert all"}, {"E", "Erase all"},  {"F10", "Save"}, {"Esc", "Quit"}};
constexpr KeyName kQuestionKeys[] = {{"Y", "Leave without saving"}, {"N", "Go on editing"}};
constexpr KeyName kAnyKey[] = {{"Any key", "Leave"}};

char UpperCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c); }

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A save that could not read the file whole, or whose write stopped short
// or did not close.
constexpr uint16_t kWriteIncomplete = 0xFFFF;
// A file longer than a save reads: an icon file is 200 bytes, and what
// follows them is kept only up to this length.
constexpr uint16_t kTooLong = 0xFFFE;
constexpr size_t kLongestFile = size_t{1} << 20;
constexpr uint16_t kChunk = 4096;

std::string SaveFailure(uint16_t error) {
  switch (error) {
    case kDosWriteProtected: return "the drive is write-protected";
    case kDosAccessDenied: return "access denied";
    case kDosFileNotFound:
    case kDosPathNotFound: return "the file is gone";
    case kWriteIncomplete: return "the write did not complete";
    case kTooLong: return "the file is over 1 MiB long";
    default: return "DOS error " + std::to_string(error);
  }
}

class IconEditor {
 public:
  IconEditor(Machine& machine, std::string name)
      : machine_(machine),
        graphics_(machine.graphics),
        dos_(machine.dos),
        keyboard_(machine.keyboard),
        name_(std::move(name)) {}

  // The editor's own graphics screen; the mode change is traced and shown
  // as any program's is.
  int run() {
    machine_.setVideoMode(GraphicsEngine::kGraphicsMode);
    drawTitle();
    if (name_.empty()) return refuse("No icon file named.");
    if (!load()) return refuse("Cannot edit " + name_ + ": it is missing or not a valid icon file.");
    drawWorkspace();
    edit();
    return 0;
  }

  bool editsOn(const Machine& machine) const { return &machine == &machine_; }
  bool changed() const { return icon_ != original_; }

 private:
  static size_t ByteOf(int x, int y) {
    const int at = kIconHeaderSize + y * kIconBytesPerRow + x / 8;
    return static_cast<size_t>(at);
  }
  bool pixelSet(const Icon& icon, int x, int y) const { return icon[ByteOf(x, y)] & (0x80 >> (x % 8)); }
  void flip(int x, int y) { icon_[ByteOf(x, y)] ^= static_cast<uint8_t>(0x80 >> (x % 8)); }
  void setPixel(int x, int y, bool ink) {
    if (pixelSet(icon_, x, y) != ink) flip(x, y);
  }
  bool load() {
    uint16_t handle = 0, moved = 0;
    if (dos_.open(name_, kOpenReadOnly, handle) != 0) return false;
    uint16_t error = dos_.read(handle, original_.data(), kIconFileSize, moved);
    dos_.close(handle);
    if (error != 0 || moved != kIconFileSize) return false;
    if (!std::equal(std::begin(kIconHeader), std::end(kIconHeader), original_.begin())) return false;
    icon_ = original_;
    return true;
  }

  // Writes the picture as the file's first 200 bytes, followed by whatever
  // follows them now. All of it is read before anything is written, and the
  // file is made anew by DOS's create, which gives a file its name only at a
  // close after every write went whole: a save that fails anywhere leaves the
  // file as it was.
  uint16_t save() {
    std::vector<uint8_t> bytes;
    if (uint16_t error = readWhole(bytes)) return error;
    std::copy(icon_.begin(), icon_.end(), bytes.begin());
    uint16_t handle = 0;
    if (uint16_t error = dos_.create(name_, 0, handle)) return error;
    bool whole = true;
    for (size_t at = 0; at < bytes.size() && whole; at += kChunk) {
      auto count = static_cast<uint16_t>(std::min<size_t>(kChunk, bytes.size() - at));
      uint16_t moved = 0;
      whole = dos_.write(handle, bytes.data() + at, count, moved) == 0 && moved == count;
    }
    bool closed = dos_.close(handle) == 0;
    if (!whole || !closed) return kWriteIncomplete;
    original_ = icon_;
    return 0;
  }

  uint16_t readWhole(std::vector<uint8_t>& bytes) {
    uint16_t handle = 0;
    if (uint16_t error = dos_.open(name_, kOpenReadOnly, handle)) return error;
    uint16_t error = 0;
    for (;;) {
      if (bytes.size() > kLongestFile) {
        error = kTooLong;
        break;
      }
      size_t at = bytes.size();
      bytes.resize(at + kChunk);
      uint16_t moved = 0;
      error = dos_.read(handle, bytes.data() + at, kChunk, moved);
      bytes.resize(at + moved);
      if (error != 0 || moved == 0) break;
    }
    dos_.close(handle);
    if (error == 0 && bytes.size() < kIconFileSize) error = kWriteIncomplete;
    return error;
  }

  void edit() {
    for (;;) {
      KeyPair key = keyboard_.read();
      int x = cursorX_, y = cursorY_;
      if (key.charCode == 0) {
        if (key == kKeyUp) y = (y + kIconHeight - 1) % kIconHeight;
        if (key == kKeyDown) y = (y + 1) % kIconHeight;
        if (key == kKeyLeft) x = (x + kIconWidth - 1) % kIconWidth;
        if (key == kKeyRight) x = (x + 1) % kIconWidth;
        if (key == FunctionKey(10) && saveAndLeave()) return;
        moveCursor(x, y);
        continue;
      }
      switch (UpperCase(key.charCode)) {
        case ' ': flip(x, y); break;
        case 'S': setPixel(x, y, true); break;
        case 'C': setPixel(x, y, false); break;
        case 'I':
          for (int row = 0; row < kIconHeight; ++row)
            for (int column = 0; column < kIconWidth; ++column) flip(column, row);
          break;
        case 'E':
          for (int row = 0; row < kIconHeight; ++row)
            for (int column = 0; column < kIconWidth; ++column) setPixel(column, row, false);
          break;
        case kKeyEsc.charCode:
          if (!changed() || confirmLeave()) return;
          continue;
        default: continue;
      }
      showMessage("");
      drawGrid();
      drawPreview();
      drawStatus();
    }
  }

  bool saveAndLeave() {
    if (!changed()) return true;  // nothing to write: the file already holds this picture
    uint16_t error = save();
    if (error == 0) return true;
    showMessage("Cannot save " + name_ + ": " + SaveFailure(error) + ". Nothing changed.");
    return false;
  }

  bool confirmLeave() {
    showMessage("Your changes are not saved. Leave without saving them?");
    drawKeyLine(kQuestionKeys);
    KeyPair key = keyboard_.read();
    if (UpperCase(key.charCode) == 'Y') return true;
    showMessage("");
    drawKeyLine(kEditingKeys);
    return false;
  }

  int refuse(const std::string& message) {
    showMessage(message);
    drawKeyLine(kAnyKey);
    keyboard_.read();
    return 1;
  }

  // Drawing. Text uses the 8 x 8 font throughout.

  void text(int x, int y, const std::string& chars, uint8_t color = 1) {
    graphics_.setColor(color);
    graphics_.drawText(x, y, chars.c_str());
    graphics_.setColor(1);
  }

  void box(int x1, int y1, int x2, int y2, uint8_t fill, uint8_t color = 1) {
    graphics_.setColor(color);
    graphics_.movePen(x1, y1);
    graphics_.rectangle(fill, x2, y2);
    graphics_.setColor(1);
  }

  void drawTitle() {
    graphics_.selectFont(graphics_.requestFont(0x0808));
    box(0, 0, GraphicsEngine::kWidth - 1, 9, GraphicsEngine::kFillSolid);
    text(8, 1, "ICN200LX  Icon Editor", 0);
    if (!name_.empty()) text(GraphicsEngine::kWidth - 8 - 8 * static_cast<int>(name_.size()), 1, name_, 0);
  }

  void drawWorkspace() {
    box(kGridX - 2, kGridY - 2, kGridRight + 2, kGridBottom + 2, GraphicsEngine::kFillOutline);
    drawGrid();
    drawCursorMarks(1);
    text(kPreviewX - 3, kPreviewY - 14, "Actual size");
    box(kPreviewX - 3, kPreviewY - 3, kPreviewX + kIconWidth + 2, kPreviewY + kIconHeight + 2,
        GraphicsEngine::kFillOutline);
    drawPreview();
    text(kInfoX, kPreviewY - 14, "File   " + name_);
    drawStatus();
    drawKeyLine(kEditingKeys);
  }

  // The cursor's cell last: every cell clears the edges it shares.
  void drawGrid() {
    for (int y = 0; y < kIconHeight; ++y)
      for (int x = 0; x < kIconWidth; ++x) drawCell(x, y);
    drawCell(cursorX_, cursorY_);
  }

  // A cell covers its block and the dots of its four corners. Under the
  // cursor it shows as a ring, with a dot inside when the pixel is set, so
  // the cursor stands out on set and clear pixels alike.
  void drawCell(int x, int y) {
    int left = kGridX + x * kPitch, top = kGridY + y * kPitch;
    bool ink = pixelSet(icon_, x, y);
    box(left, top, left + kPitch, top + kPitch, GraphicsEngine::kFillSolid, 0);
    if (x == cursorX_ && y == cursorY_) {
      box(left, top, left + kPitch, top + kPitch, GraphicsEngine::kFillOutline);
      if (ink) box(left + 2, top + 2, left + 3, top + 3, GraphicsEngine::kFillSolid);
      return;
    }
    if (ink) box(left + 1, top + 1, left + kPitch - 1, top + kPitch - 1, GraphicsEngine::kFillSolid);
    for (int corner = 0; corner < 4; ++corner) {
      graphics_.plotPoint(left + (corner & 1) * kPitch, top + (corner >> 1) * kPitch);
    }
  }

  // Marks left of and below the grid on the cursor's row and column.
  void drawCursorMarks(uint8_t color) {
    int left = kGridX + cursorX_ * kPitch, top = kGridY + cursorY_ * kPitch;
    box(kGridX - 6, top + 1, kGridX - 4, top + kPitch - 1, GraphicsEngine::kFillSolid, color);
    box(left + 1, kGridBottom + 4, left + kPitch - 1, kGridBottom + 5, GraphicsEngine::kFillSolid, color);
  }

  void moveCursor(int x, int y) {
    if (x == cursorX_ && y == cursorY_) return;
    int oldX = cursorX_, oldY = cursorY_;
    drawCursorMarks(0);
    cursorX_ = x;
    cursorY_ = y;
    // The ring covers the corner dots that the neighbours share with it.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) redrawIfInside(oldX + dx, oldY + dy);
    drawCell(x, y);
    drawCursorMarks(1);
    drawStatus();
  }

  void redrawIfInside(int x, int y) {
    if (x >= 0 && x < kIconWidth && y >= 0 && y < kIconHeight && !(x == cursorX_ && y == cursorY_)) drawCell(x, y);
  }

  void drawPreview() {
    box(kPreviewX, kPreviewY, kPreviewX + kIconWidth - 1, kPreviewY + kIconHeight - 1, GraphicsEngine::kFillSolid, 0);
    graphics_.putImage(kPreviewX, kPreviewY, icon_.data());
  }

  void drawStatus() {
    char position[32];
    std::snprintf(position, sizeof position, "Pixel  x %2d  y %2d", cursorX_, cursorY_);
    text(kInfoX, kPreviewY, position);
    text(kInfoX, kPreviewY + 14, changed() ? "State  changed  " : "State  unchanged");
  }

  void showMessage(const std::string& message) {
    box(0, kMessageY, GraphicsEngine::kWidth - 1, kMessageY + 7, GraphicsEngine::kFillSolid, 0);
    text(kGridX - 2, kMessageY, message);
  }

  // Each key in a dark chip, then what it does.
  template <size_t N>
  void drawKeyLine(const KeyName (&keys)[N]) {
    box(0, kKeyLineY, GraphicsEngine::kWidth - 1, GraphicsEngine::kHeight - 1, GraphicsEngine::kFillSolid, 0);
    int x = kGridX - 2;
    for (const KeyName& key : keys) {
      int width = 8 * static_cast<int>(std::strlen(key.key)) + 2;
      box(x, kKeyLineY, x + width - 1, GraphicsEngine::kHeight - 1, GraphicsEngine::kFillSolid);
      text(x + 1, kKeyLineY + 1, key.key, 0);
      x += width + 2;
      text(x, kKeyLineY + 1, key.action);
      x += 8 * static_cast<int>(std::strlen(key.action)) + 6;
    }
  }

  Machine& machine_;
  GraphicsEngine& graphics_;
  DosFileSystem& dos_;
  Keyboard& keyboard_;
  std::string name_;
  Icon original_{};
  Icon icon_{};
  int cursorX_ = 0, cursorY_ = 0;
};

// The editor now running, for the front end's question whether it holds
// unsaved changes.
const IconEditor* runningEditor = nullptr;

}  // namespace

int RunIconEditor(Machine& machine, const std::string& argument) {
  IconEditor editor(machine, Trimmed(argument));
  const IconEditor* outer = std::exchange(runningEditor, &editor);
  struct Restore {
    const IconEditor* outer;
    ~Restore() { runningEditor = outer; }
  } restore{outer};
  return editor.run();
}

bool IconEditorHasUnsavedChanges(const Machine& machine) {
  return runningEditor && runningEditor->editsOn(machine) && runningEditor->changed();
}

}  // namespace palmtop
