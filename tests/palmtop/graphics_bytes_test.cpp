// The engine fills, writes text and puts pictures a byte at a time; a plain
// pixel-by-pixel model of the same rules must agree with it on every pixel,
// across random clips, rules, colours, patterns, fonts and positions (off
// the byte grid and off the screen included), texts drawn again and texts
// that begin alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "palmtop/graphics/graphics_engine.h"

namespace palmtop {
namespace {

// One pixel per bool, painted as the LX graphics services describe it.
struct PixelModel {
  int width, height;
  std::vector<bool> ink;
  int clipX1 = 0, clipY1 = 0, clipX2, clipY2;
  bool xorRule = false;
  bool inkColor = true;

  PixelModel(int w, int h) : width(w), height(h), ink(static_cast<size_t>(w * h)), clipX2(w - 1), clipY2(h - 1) {}

  // Where pixel (x, y), on the screen, lies in ink.
  size_t at(long x, long y) const { return static_cast<size_t>(y * width + x); }
  bool inside(long x, long y) const { return x >= clipX1 && x <= clipX2 && y >= clipY1 && y <= clipY2; }
  void store(long x, long y, bool value) {
    if (inside(x, y)) ink[at(x, y)] = value;
  }
  void paint(long x, long y, bool color) {
    if (!xorRule) {
      store(x, y, color);
    } else if (color && inside(x, y)) {
      store(x, y, !ink[at(x, y)]);
    }
  }
  void rectangle(const uint8_t* pattern, long x1, long y1, long x2, long y2) {
    for (long y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (long x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        if (!pattern || ((pattern[y & 7] >> (7 - (x & 7))) & 1)) paint(x, y, inkColor);
  }
  void text(const Font& font, long x, long y, const std::vector<uint8_t>& codes) {
    for (size_t n = 0; n < codes.size(); ++n)
      for (int row = 0; row < font.cellHeight; ++row)
        for (int column = 0; column < font.cellWidth; ++column) {
          long px = x + static_cast<long>(n) * font.cellWidth + column;
          if (font.ink(codes[n], column, row)) {
            paint(px, y + row, inkColor);
          } else if (!xorRule) {
            paint(px, y + row, !inkColor);
          }
        }
  }
  void picture(long x, long y, int w, int h, const std::vector<uint8_t>& rows) {
    int rowBytes = (w + 7) / 8;
    for (int row = 0; row < h; ++row) {
      const uint8_t* bits = rows.data() + row * rowBytes;
      for (int column = 0; column < w; ++column) store(x + column, y + row, (bits[column / 8] >> (7 - column % 8)) & 1);
    }
  }
};

TEST(GraphicsBytes, FillsTextAndPicturesMatchThePixelModel) {
  constexpr int kW = 149, kH = 23;  // rows that end inside a byte
  const Font* fonts[] = {&kFont8x8, &kFont10x11, &kFont16x12};
  std::mt19937 random(20261222);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  // Texts drawn again and again (at other places and clips) beside texts
  // drawn once: the engine keeps the pictures of recent texts.
  struct Recurring {
    const Font* font;
    std::vector<uint8_t> codes;
  } recurring[2];
  for (Recurring& text : recurring) {
    text.font = fonts[pick(0, 2)];
    text.codes.resize(static_cast<size_t>(pick(1, 14)));
    for (uint8_t& code : text.codes) code = static_cast<uint8_t>(pick(1, 255));
  }

  GraphicsEngine g(kW, kH);
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  PixelModel model(kW, kH);
  for (int step = 0; step < 3000; ++step) {
    if (pick(0, 9) == 0) {
      int x1 = pick(-5, kW + 5), y1 = pick(-5, kH + 5), x2 = pick(-5, kW + 5), y2 = pick(-5, kH + 5);
      g.setClip(x1, y1, x2, y2);
      model.clipX1 = std::max(std::min(x1, x2), 0);
      model.clipY1 = std::max(std::min(y1, y2), 0);
      model.clipX2 = std::min(std::max(x1, x2), kW - 1);
      model.clipY2 = std::min(std::max(y1, y2), kH - 1);
    }
    model.xorRule = pick(0, 2) == 0;
    model.inkColor = pick(0, 1) == 1;
    g.setReplaceRule(model.xorRule ? GraphicsEngine::kRuleXor : GraphicsEngine::kRuleNormal);
    g.setColor(model.inkColor ? 1 : 0);
    long x = pick(-40, kW + 3), y = pick(-14, kH + 3);
    switch (pick(0, 2)) {
      case 0: {
        uint8_t pattern[8];
        for (uint8_t& byte : pattern) byte = static_cast<uint8_t>(pick(0, 255));
        bool patterned = pick(0, 1) == 1;
        g.setFillPattern(pattern);
        long x2 = pick(-5, kW + 5), y2 = pick(-5, kH + 5);
        g.movePen(static_cast<int>(x), static_cast<int>(y));
        g.rectangle(patterned ? GraphicsEngine::kFillPatterned : GraphicsEngine::kFillSolid, static_cast<int>(x2),
                    static_cast<int>(y2));
        model.rectangle(patterned ? pattern : nullptr, x, y, x2, y2);
        break;
      }
      case 1: {
        const Recurring& again = recurring[pick(0, 1)];
        const Font* chosen = again.font;
        std::vector<uint8_t> codes = again.codes;
        switch (pick(0, 3)) {
          case 0:
            chosen = fonts[pick(0, 2)];
            codes.resize(static_cast<size_t>(pick(1, 14)));
            for (uint8_t& code : codes) code = static_cast<uint8_t>(pick(1, 255));
            break;
          case 1: {  // the same beginning, another end
            size_t kept = static_cast<size_t>(pick(0, static_cast<int>(codes.size())));
            codes.resize(static_cast<size_t>(pick(1, 14)));
            for (size_t at = kept; at < codes.size(); ++at) codes[at] = static_cast<uint8_t>(pick(1, 255));
            break;
          }
          default: break;
        }
        const Font& font = *chosen;
        std::vector<char> text(codes.begin(), codes.end());
        text.push_back('\0');
        g.selectFont(&font);
        g.drawText(static_cast<int>(x), static_cast<int>(y), text.data());
        model.text(font, x, y, codes);
        break;
      }
      default: {
        int w = pick(1, 90), h = pick(1, 12);
        std::vector<uint8_t> image = {1, 0, 1, 0, static_cast<uint8_t>(w), 0, static_cast<uint8_t>(h), 0};
        std::vector<uint8_t> rows(static_cast<size_t>((w + 7) / 8 * h));
        for (uint8_t& byte : rows) byte = static_cast<uint8_t>(pick(0, 255));
        image.insert(image.end(), rows.begin(), rows.end());
        g.putImage(static_cast<int>(x), static_cast<int>(y), image.data());
        model.picture(x, y, w, h, rows);
        break;
      }
    }
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px)
        ASSERT_EQ(g.pixel(px, py), model.ink[model.at(px, py)]) << "step " << step << " at " << px << "," << py;
  }
}

// One text at every place across a narrow clip: cut at the top and at the
// bottom to the same rows, and at every bit offset.
TEST(GraphicsBytes, OneTextDrawnAtEveryPlaceMatchesThePixelModel) {
  constexpr int kW = 64, kH = 20;
  const std::vector<uint8_t> codes = {'A', 'g', 0xDB, '_'};
  const char text[] = {'A', 'g', static_cast<char>(0xDB), '_', '\0'};
  for (const Font* font : {&kFont8x8, &kFont10x11, &kFont16x12}) {
    GraphicsEngine g(kW, kH);
    g.setVideoMode(GraphicsEngine::kGraphicsMode);
    g.selectFont(font);
    g.setClip(3, 6, kW - 4, 11);
    PixelModel model(kW, kH);
    model.clipX1 = 3, model.clipY1 = 6, model.clipX2 = kW - 4, model.clipY2 = 11;
    for (int y = -font->cellHeight; y <= kH; ++y) {
      for (int x = -9; x <= 9; ++x) {
        model.inkColor = (x + y) % 2 == 0;
        g.setColor(model.inkColor ? 1 : 0);
        g.drawText(x, y, text);
        model.text(*font, x, y, codes);
        for (int py = 0; py < kH; ++py)
          for (int px = 0; px < kW; ++px)
            ASSERT_EQ(g.pixel(px, py), model.ink[model.at(px, py)])
                << font->cellWidth << " wide, text at " << x << "," << y << ", pixel " << px << "," << py;
      }
    }
  }
}

// Texts that begin alike, as the names and paths of a list do, drawn in turn
// at every bit offset and cut by the clip at the top or not at all: each is
// built on the picture of another. Texts of one length alike in their first
// and last eight characters, apart only between, are told apart.
TEST(GraphicsBytes, TextsThatBeginAlikeMatchThePixelModel) {
  constexpr int kW = 420, kH = 16;
  const char* const texts[] = {
      "C:\\ICONS\\ICON001.ICN",     "C:\\ICONS\\ICON002.ICN",   "C:\\ICONS\\ICON012.ICN", "C:\\ICONS\\",
      "C:\\ICONS\\ICON012.ICN.BAK", "C:\\ICONS\\ICON01",        "C:\\ICONS\\ICON012.ICN", "D:",
      "C:\\ICONS\\A\\ICON012.ICN",  "C:\\ICONS\\B\\ICON012.ICN"};
  for (const Font* font : {&kFont8x8, &kFont10x11, &kFont16x12}) {
    GraphicsEngine g(kW, kH);
    g.setVideoMode(GraphicsEngine::kGraphicsMode);
    g.selectFont(font);
    PixelModel model(kW, kH);
    for (int clipTop : {0, 3}) {
      g.setClip(0, clipTop, kW - 1, kH - 1);
      model.clipY1 = clipTop;
      for (int x = -3; x <= 12; ++x) {
        for (const char* text : texts) {
          model.inkColor = (x + clipTop) % 2 == 0;
          g.setColor(model.inkColor ? 1 : 0);
          g.drawText(x, 1, text);
          model.text(*font, x, 1, std::vector<uint8_t>(text, text + std::strlen(text)));
          for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px)
              ASSERT_EQ(g.pixel(px, py), model.ink[model.at(px, py)])
                  << font->cellWidth << " wide, " << text << " at " << x << ", clip top " << clipTop << ", pixel " << px
                  << "," << py;
        }
      }
    }
  }
}

// Pictures of up to 64 columns go a row at a time through one register:
// every bit offset, widths either side of a byte and of the register, the
// row's last eight bytes, clips that cut either side, and a last row that
// ends the picture's bytes.
TEST(GraphicsBytes, NarrowPicturesAtEveryOffsetMatchThePixelModel) {
  constexpr int kW = 160, kH = 6;
  struct Clip {
    int x1, x2;
  } const clips[] = {{0, kW - 1}, {5, 60}, {67, 150}};
  std::mt19937 random(20261225);
  for (int w : {1, 7, 8, 9, 44, 56, 57, 63, 64, 65}) {
    const int h = 3;
    std::vector<uint8_t> rows(static_cast<size_t>((w + 7) / 8 * h));
    for (uint8_t& byte : rows) byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> image = {1, 0, 1, 0, static_cast<uint8_t>(w), 0, static_cast<uint8_t>(h), 0};
    image.insert(image.end(), rows.begin(), rows.end());
    for (const Clip& clip : clips) {
      GraphicsEngine g(kW, kH);
      g.setVideoMode(GraphicsEngine::kGraphicsMode);
      g.setClip(clip.x1, 1, clip.x2, kH - 1);
      PixelModel model(kW, kH);
      model.clipX1 = clip.x1, model.clipY1 = 1, model.clipX2 = clip.x2;
      for (int x = -1; x <= kW - w + 1; ++x) {
        const int y = x % 3 == 0 ? 0 : 2;  // cut by the clip at the top, or whole
        g.putImage(x, y, image.data());
        model.picture(x, y, w, h, rows);
        for (int py = 0; py < kH; ++py)
          for (int px = 0; px < kW; ++px)
            ASSERT_EQ(g.pixel(px, py), model.ink[model.at(px, py)])
                << w << " wide at " << x << "," << y << ", clip " << clip.x1 << " to " << clip.x2 << ", pixel " << px
                << "," << py;
      }
    }
  }
}

// Fills and texts of nine bytes or more go a word at a time, the words at
// either end overlapping those between (or, where a pixel must be marked
// once, the last word leaving out the bytes before it): every bit offset,
// spans within a word and either side of a word's multiple, from the left
// or ending at the screen's last byte, in ink, paper and exclusive-or,
// solid or patterned, over what the steps before drew. The spans of up to
// three words between their ends take a loop each of their own: widths
// either side of each such count, for the fills and for a text as wide.
TEST(GraphicsBytes, WideSpansAtEveryOffsetMatchThePixelModel) {
  constexpr int kW = 640, kH = 12;
  const char text[] = "C:\\ICONS\\ICON042.ICN";
  const std::vector<uint8_t> codes(text, text + std::strlen(text));
  std::string longText;  // as wide as the screen and more
  while (longText.size() * 10 < kW) longText += text;
  const uint8_t pattern[8] = {0x55, 0xAA, 0x0F, 0xF0, 0x81, 0x7E, 0x33, 0xCC};
  struct Kind {
    bool xorRule, ink, patterned;
  } const kinds[] = {
      {false, true, false}, {false, false, false}, {true, true, false}, {true, true, true}, {false, false, true},
  };
  GraphicsEngine g(kW, kH);
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  g.setFillPattern(pattern);
  PixelModel model(kW, kH);
  for (int x = 0; x < 16; ++x) {
    for (int w : {3, 9, 57, 64, 65, 71, 72, 73, 121, 128, 129, 135, 136, 137, 193, 200, 264, 320, 321, kW - x}) {
      for (bool fromRight : {false, true}) {
        const int left = fromRight ? kW - x - w : x;
        for (size_t kind = 0; kind < std::size(kinds); ++kind) {
          const Kind& drawn = kinds[kind];
          model.xorRule = drawn.xorRule;
          model.inkColor = drawn.ink;
          g.setReplaceRule(model.xorRule ? GraphicsEngine::kRuleXor : GraphicsEngine::kRuleNormal);
          g.setColor(model.inkColor ? 1 : 0);
          // From the right, the span ends the framebuffer's last row.
          const int height = 2 + static_cast<int>(kind);
          const int y = fromRight ? kH - height : (x + w) % 3, bottom = y + height - 1;
          g.movePen(left, y);
          g.rectangle(drawn.patterned ? GraphicsEngine::kFillPatterned : GraphicsEngine::kFillSolid, left + w - 1,
                      bottom);
          model.rectangle(drawn.patterned ? pattern : nullptr, left, y, left + w - 1, bottom);
          g.drawText(left + w - 64, y, text);
          model.text(kFont10x11, left + w - 64, y, codes);
          const std::string asWide = longText.substr(0, static_cast<size_t>(w + 9) / 10);
          g.drawText(left, y + 1, asWide.c_str());
          model.text(kFont10x11, left, y + 1, std::vector<uint8_t>(asWide.begin(), asWide.end()));
          for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px)
              ASSERT_EQ(g.pixel(px, py), model.ink[model.at(px, py)])
                  << w << " wide from " << left << ", kind " << kind << ", pixel " << px << "," << py;
        }
      }
    }
  }
}

// Texts with more characters than a row has bytes, from far enough left
// that only their last cells show to past the right edge, the clip the
// screen or a narrower one: the cells that reach into the clip are found
// however long the text.
TEST(GraphicsBytes, LongTextsCutAtEitherEdgeMatchThePixelModel) {
  constexpr int kW = 40, kH = 12;  // five bytes a row
  const std::vector<uint8_t> codes = {'A', 'g', 0xDB, '_', 'W', 'i', 'x', '1', 'Q', '#', 'm', '0'};
  const std::string text(codes.begin(), codes.end());
  for (const Font* font : {&kFont8x8, &kFont10x11, &kFont16x12}) {
    for (int clipLeft : {0, 7}) {
      GraphicsEngine g(kW, kH);
      g.setVideoMode(GraphicsEngine::kGraphicsMode);
      g.selectFont(font);
      g.setClip(clipLeft, 0, kW - 1 - clipLeft, kH - 1);
      PixelModel model(kW, kH);
      model.clipX1 = clipLeft, model.clipX2 = kW - 1 - clipLeft;
      for (int x = -static_cast<int>(codes.size()) * font->cellWidth; x < kW; x += 3) {
        model.inkColor = x % 2 == 0;
        g.setColor(model.inkColor ? 1 : 0);
        g.drawText(x, 0, text.c_str());
        model.text(*font, x, 0, codes);
        for (int py = 0; py < kH; ++py)
          for (int px = 0; px < kW; ++px)
            ASSERT_EQ(g.pixel(px, py), model.ink[model.at(px, py)])
                << font->cellWidth << " wide, clip from " << clipLeft << ", text at " << x << ", pixel " << px << ","
                << py;
      }
    }
  }
}

}  // namespace
}  // namespace palmtop
