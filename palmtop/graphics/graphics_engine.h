// The palmtop's graphics: a one-bit framebuffer and the drawing state that
// the LX graphics services (interrupt 5Fh) keep between calls: pen, colour,
// replace rule, fill pattern, line style, clip rectangle and font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "palmtop/graphics/fonts.h"
#include "palmtop/graphics/text_pictures.h"

namespace palmtop {

class GraphicsEngine {
 public:
  static constexpr int kWidth = 640, kHeight = 200;
  static constexpr uint8_t kTextMode = 3, kGraphicsMode = 6;
  static constexpr uint8_t kRuleXor = 3, kRuleNormal = 8;
  static constexpr uint8_t kFillOutline = 0, kFillSolid = 1, kFillPatterned = 2;
  static constexpr uint16_t kSolidLine = 0xFFFF;

  explicit GraphicsEngine(int width = kWidth, int height = kHeight);
  int width() const { return width_; }
  int height() const { return height_; }

  // 3 at power-on, with a clear framebuffer and the drawing state that mode 6
  // sets. Mode 6 clears the screen and resets the drawing state (ink, rule 8,
  // solid pattern, solid line style, no clip, pen at 0,0, the 10 x 11 font).
  // Any other mode keeps the framebuffer as it was, so the last graphics
  // screen can still be looked at after the program left it.
  uint8_t videoMode() const { return mode_; }
  void setVideoMode(uint8_t mode);

  // Drawing state. Colour 0 is paper, any other ink; rule 3 is exclusive-or,
  // every other rule draws normally. The clip corners may come in either order.
  void setFillPattern(const uint8_t pattern[8]);
  void setClip(int x1, int y1, int x2, int y2);
  void movePen(int x, int y) {
    penX_ = x;
    penY_ = y;
  }
  void setColor(uint8_t color) { color_ = color ? 1 : 0; }
  void setReplaceRule(uint8_t rule) { rule_ = rule; }
  void setLineStyle(uint16_t mask) { lineStyle_ = mask; }
  const Font* requestFont(uint16_t cell) const { return FontForCell(cell); }
  void selectFont(const Font* font) {  // nullptr keeps the current font
    if (font) font_ = font;
  }

  uint8_t color() const { return color_; }
  uint8_t replaceRule() const { return rule_; }
  const Font* font() const { return font_; }
  int penX() const { return penX_; }
  int penY() const { return penY_; }

  // Drawing. Everything is limited by the clip rectangle and the framebuffer.
  void rectangle(uint8_t fill, int x, int y);  // from the pen to (x, y); the pen stays
  void lineTo(int x, int y);                   // in the line style; the pen moves to (x, y)
  void plotPoint(int x, int y);
  void drawText(int x, int y, const char* text);  // NUL-ended, code page 437
  // LxImage pictures: words 1, 1, width, height, then the rows, top first,
  // most significant bit leftmost, each padded to whole bytes.
  void getImage(int x1, int y1, int x2, int y2, uint8_t* image) const;
  void putImage(int x, int y, const uint8_t* image);
  // Bytes a picture of that rectangle takes; 0 when it is too large to copy.
  static size_t imageSize(int x1, int y1, int x2, int y2);

  // The framebuffer: rows of bytesPerRow() bytes, most significant bit
  // leftmost, 1 = ink. Pixels outside it read as paper.
  bool pixel(int x, int y) const;
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  int bytesPerRow() const { return bytesPerRow_; }
  // Counts the operations that may have changed pixels: a front end
  // presents a frame when it moves on.
  uint64_t generation() const { return generation_; }

 private:
  void resetDrawingState();
  bool insideClip(int x, int y) const;
  void store(int x, int y, bool ink);       // the pixel as given, inside the clip
  void paint(int x, int y, uint8_t color);  // the colour under the replace rule
  // What the colour under the replace rule does to the pixels a drawing
  // marks, applied to eight (a byte) or 64 of them at once without a
  // branch: the marked pixels are cleared where `clears` has ones, then
  // flipped where `flips` has. Ink sets them (both all ones), paper clears
  // them, exclusive-or flips them, and paper under exclusive-or leaves them.
  struct Mark {
    uint64_t clears;
    uint64_t flips;
    bool changesNothing() const { return clears == 0 && flips == 0; }
  };
  Mark markOfColor() const;
  template <typename Pixels>
  static void ApplyMark(const Mark& mark, Pixels& pixels, std::type_identity_t<Pixels> drawn) {
    pixels = static_cast<Pixels>((pixels & ~(drawn & static_cast<Pixels>(mark.clears))) ^
                                 (drawn & static_cast<Pixels>(mark.flips)));
  }
  // The same for the eight bytes from `bytes` on, as they lie in memory.
  static void ApplyMarkEight(const Mark& mark, uint8_t* bytes, uint64_t drawn);
  void paintStyled(int x, int y, uint64_t step);  // paints where the line style has a 1 for the step
  void outline(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void horizontalEdge(int64_t x1, int64_t x2, int64_t y, bool rightwards, uint64_t firstStep);
  void verticalEdge(int64_t x, int64_t y1, int64_t y2, bool downwards, uint64_t firstStep);

  int width_;
  int height_;
  int bytesPerRow_;
  std::vector<uint8_t> pixels_;
  TextPictures textPictures_;
  std::vector<uint8_t> imageRow_;  // putImage's copy of a row, a byte of paper either side
  uint64_t generation_ = 0;
  uint8_t mode_ = kTextMode;

  uint8_t pattern_[8];
  int clipX1_, clipY1_, clipX2_, clipY2_;  // already within the framebuffer; empty when x1 > x2
  int penX_, penY_;
  uint8_t color_;
  uint8_t rule_;
  uint16_t lineStyle_;
  const Font* font_;
};

}  // namespace palmtop
