// The graphics engine on small framebuffers: rectangles, patterns, lines,
// replace rules, clipping, pictures, fonts and text.
#include "palmtop/graphics/graphics_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace palmtop {
namespace {

// A set bit is drawn, with the high bit at the left: 55h inks the odd columns of the even rows and
// AAh the even columns of the odd rows, so ink falls where x + y is odd.
constexpr uint8_t kGray[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// The pixels of a rectangle as rows of '#' (ink) and '.' (paper).
std::vector<std::string> Picture(const GraphicsEngine& g, int x1, int y1, int x2, int y2) {
  // Both corners belong to the result: (0, 1) to (7, 2) gives two strings of eight characters, the
  // top row first.
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += g.pixel(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Screen(const GraphicsEngine& g) { return Picture(g, 0, 0, g.width() - 1, g.height() - 1); }

// Counts over the whole framebuffer whatever the clip, so a stray pixel far from the expected
// shape changes the result too.
int InkCount(const GraphicsEngine& g) {
  int count = 0;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x) count += g.pixel(x, y);
  return count;
}

// Goes through the engine's own rectangle, so the clip and replace rule in force apply to it. It
// leaves the pen at (0, 0) and the colour at 1, so a test that wants paper must set colour 0
// afterwards.
void FillScreen(GraphicsEngine& g, uint8_t color) {
  g.setColor(color);
  g.movePen(0, 0);
  g.rectangle(GraphicsEngine::kFillSolid, g.width() - 1, g.height() - 1);
  g.setColor(1);
}

// A new engine starts in text mode. Entering graphics mode clears the framebuffer and sets ink,
// the normal rule, the 10x11 font, a solid line and pattern, no clip and the pen at (0, 0), which
// the tests take as their starting point.
GraphicsEngine Fresh(int width = 16, int height = 12) {
  GraphicsEngine g(width, height);
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  return g;
}

TEST(GraphicsEngine, RectangleCoversTheSamePixelsWhicheverCornerComesFirst) {
  struct Corners {
    int x1, y1, x2, y2;
  };
  // The four ways to name the rectangle of columns 2 to 9 and rows 3 to 7 by two opposite corners.
  const Corners cases[] = {{2, 3, 9, 7}, {9, 7, 2, 3}, {9, 3, 2, 7}, {2, 7, 9, 3}};
  for (uint8_t fill : {GraphicsEngine::kFillOutline, GraphicsEngine::kFillSolid}) {
    GraphicsEngine reference = Fresh();
    reference.movePen(2, 3);
    reference.rectangle(fill, 9, 7);
    for (const Corners& c : cases) {
      GraphicsEngine g = Fresh();
      g.movePen(c.x1, c.y1);
      g.rectangle(fill, c.x2, c.y2);
      EXPECT_EQ(Screen(g), Screen(reference)) << "fill " << int(fill) << " from " << c.x1 << "," << c.y1;
      EXPECT_EQ(g.penX(), c.x1);  // the pen stays at its corner
      EXPECT_EQ(g.penY(), c.y1);
    }
  }
  // With both corners on one pixel the four sides fall together, and the outline is that single
  // pixel rather than nothing.
  GraphicsEngine one = Fresh();
  one.movePen(4, 5);
  one.rectangle(GraphicsEngine::kFillOutline, 4, 5);
  EXPECT_EQ(InkCount(one), 1);
  EXPECT_TRUE(one.pixel(4, 5));
}

TEST(GraphicsEngine, OutlineSolidAndSecondRectangleFromTheSamePen) {
  GraphicsEngine g = Fresh(8, 6);
  g.movePen(1, 1);
  g.rectangle(GraphicsEngine::kFillOutline, 6, 4);
  EXPECT_EQ(Screen(g), (std::vector<std::string>{
                           "........",
                           ".######.",
                           ".#....#.",
                           ".#....#.",
                           ".######.",
                           "........",
                       }));
  // A second rectangle without a pen move starts from the same corner.
  g.rectangle(GraphicsEngine::kFillSolid, 3, 2);
  // The solid part covers columns 1 to 3 of rows 1 and 2. Row 1 was ink there already, so the
  // change shows in columns 2 and 3 of row 2.
  EXPECT_EQ(Picture(g, 0, 1, 7, 2), (std::vector<std::string>{".######.", ".###..#."}));
}

TEST(GraphicsEngine, GrayPatternIsACheckerAlignedToTheScreenAndLeavesItsZeroBits) {
  GraphicsEngine g = Fresh();
  g.setFillPattern(kGray);
  g.movePen(3, 2);  // odd and even starts must give the same phase
  g.rectangle(GraphicsEngine::kFillPatterned, 12, 9);
  for (int y = 2; y <= 9; ++y) {
    for (int x = 3; x <= 12; ++x) {
      EXPECT_EQ(g.pixel(x, y), (x + y) % 2 == 1) << x << "," << y;
      if (g.pixel(x, y)) {
        // Holds at the rectangle's right and bottom edge as well, since the pixels just outside it
        // are still paper.
        EXPECT_FALSE(g.pixel(x + 1, y) || g.pixel(x, y + 1));
      }
    }
  }
  // Half of 10 columns by 8 rows; the count over the whole screen also shows that nothing was
  // drawn outside the rectangle.
  EXPECT_EQ(InkCount(g), 40);

  // In paper over ink, only the pattern's 1-bits change.
  GraphicsEngine dimmed = Fresh();
  FillScreen(dimmed, 1);
  dimmed.setFillPattern(kGray);
  dimmed.setColor(0);
  dimmed.movePen(0, 0);
  dimmed.rectangle(GraphicsEngine::kFillPatterned, 15, 11);
  // The pattern's 1-bits, where x + y is odd, turned to paper; the 0-bits kept the ink from
  // before.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(dimmed.pixel(x, y), (x + y) % 2 == 0);
}

TEST(GraphicsEngine, LinesFollowTheLineStyleAndMoveThePen) {
  GraphicsEngine g = Fresh(16, 4);
  g.setLineStyle(0xAAAA);
  g.movePen(1, 1);
  g.lineTo(12, 1);
  // The style counts from the line's first pixel: column 1 takes the first bit, a 1, and column 12
  // takes the twelfth, a 0, so the end of the line stays paper.
  EXPECT_EQ(Picture(g, 0, 1, 15, 1)[0], ".#.#.#.#.#.#....");
  EXPECT_EQ(g.penX(), 12);
  EXPECT_EQ(g.penY(), 1);

  g.setLineStyle(GraphicsEngine::kSolidLine);
  g.lineTo(15, 3);  // connected to the last end, both ends drawn
  // The dotted line left this pixel paper, so ink here comes from the new line drawing its own
  // starting point.
  EXPECT_TRUE(g.pixel(12, 1));
  EXPECT_TRUE(g.pixel(15, 3));
  EXPECT_EQ(Picture(g, 12, 1, 15, 3), (std::vector<std::string>{"#...", ".##.", "...#"}));

  // A dotted outline runs its style around the corners.
  GraphicsEngine box = Fresh(8, 6);
  box.setLineStyle(0xAAAA);
  box.movePen(0, 0);
  box.rectangle(GraphicsEngine::kFillOutline, 5, 3);
  // The outline is 16 pixels round, 2 * (6 + 4) - 4, and every second one is ink. The top side
  // ends in paper at (5, 0) and the right side goes on with ink at (5, 1), so the style does not
  // start afresh at a corner.
  EXPECT_EQ(Screen(box), (std::vector<std::string>{
                             "#.#.#...",
                             ".....#..",
                             "#.......",
                             ".#.#.#..",
                             "........",
                             "........",
                         }));
}

TEST(GraphicsEngine, FarOffScreenCoordinatesAreClippedWithoutHarm) {
  GraphicsEngine g = Fresh();
  g.movePen(-30000, 5);
  g.lineTo(30000, 5);
  EXPECT_EQ(Picture(g, 0, 5, 15, 5)[0], std::string(16, '#'));
  // The distance along either axis is 2000000000, which just fits 32 signed bits, while a product
  // of two such distances does not.
  g.movePen(-1000000000, -1000000000);
  g.lineTo(1000000000, 1000000000);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(g.pixel(i, i));
  // The sides of this outline lie far outside the screen, so it leaves no ink although it
  // surrounds the whole framebuffer. The solid rectangle after it starts from the same pen and
  // ends at column -39000, left of the screen.
  g.movePen(-40000, -40000);
  g.rectangle(GraphicsEngine::kFillOutline, 40000, 40000);
  g.rectangle(GraphicsEngine::kFillSolid, -39000, 39000);
  g.plotPoint(-1, 3);
  g.drawText(-2000000000, 0, "ABC");
  // The row has 16 pixels and the diagonal 12, and they share (5, 5).
  EXPECT_EQ(InkCount(g), 16 + 12 - 1);  // only the row and the diagonal
}

TEST(GraphicsEngine, ExclusiveOrTwiceRestoresAndPaperChangesNothing) {
  GraphicsEngine g = Fresh(24, 16);
  g.drawText(0, 0, "H");
  g.movePen(12, 2);
  g.rectangle(GraphicsEngine::kFillSolid, 20, 10);
  std::vector<std::string> before = Screen(g);

  g.setReplaceRule(GraphicsEngine::kRuleXor);
  // Rectangles leave the pen where it is, so this one move serves the two fills and the two
  // outlines that follow.
  g.movePen(1, 1);
  g.rectangle(GraphicsEngine::kFillSolid, 22, 14);
  EXPECT_FALSE(g.pixel(14, 4));  // ink inverted
  EXPECT_TRUE(g.pixel(22, 14));
  g.rectangle(GraphicsEngine::kFillSolid, 22, 14);
  EXPECT_EQ(Screen(g), before);

  // Outlines draw each pixel once, so they undo as well; so does text.
  g.rectangle(GraphicsEngine::kFillOutline, 22, 14);
  // A corner drawn by both of its sides would be inverted twice and look untouched, so the corners
  // show whether a pixel is drawn once.
  EXPECT_TRUE(g.pixel(1, 1) && g.pixel(22, 1) && g.pixel(1, 14) && g.pixel(22, 14));
  g.rectangle(GraphicsEngine::kFillOutline, 22, 14);
  g.drawText(3, 1, "x");
  g.drawText(3, 1, "x");
  EXPECT_EQ(Screen(g), before);

  // Under exclusive-or, colour 0 inverts nothing, and text leaves the background of its cells
  // alone as well.
  g.setColor(0);
  g.rectangle(GraphicsEngine::kFillSolid, 22, 14);
  g.drawText(0, 0, "Hi");
  g.plotPoint(14, 4);
  EXPECT_EQ(Screen(g), before);
}

TEST(GraphicsEngine, ClipLimitsEveryDrawingOperationUntilLifted) {
  GraphicsEngine g = Fresh(40, 12);
  g.setClip(12, 8, 5, 2);  // corners in either order
  g.movePen(0, 0);
  g.rectangle(GraphicsEngine::kFillSolid, 39, 11);
  // The clip includes both its corners: columns 5 to 12 and rows 2 to 8.
  EXPECT_EQ(InkCount(g), 8 * 7);
  EXPECT_TRUE(g.pixel(5, 2) && g.pixel(12, 8));
  EXPECT_FALSE(g.pixel(4, 2) || g.pixel(13, 8) || g.pixel(5, 9));

  // Setting the mode again clears the framebuffer and lifts the clip, so the checks below start
  // from paper.
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  g.setClip(10, 0, 19, 11);
  g.setColor(1);
  g.drawText(0, 0, "\xDB\xDB\xDB\xDB");  // four full blocks, 10 pixels each
  g.movePen(0, 11);
  g.lineTo(39, 11);
  // Lies in the row checked next but outside the clip, so it would show there if points ignored
  // the clip.
  g.plotPoint(25, 0);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(g.pixel(x, 0), x >= 10 && x <= 19) << x;

  // A new clip replaces the old one instead of narrowing it: (0, 0) lay outside columns 10 to 19
  // and can be drawn again.
  g.setClip(0, 0, 39, 11);
  g.drawText(0, 0, "\xDB");
  EXPECT_TRUE(g.pixel(0, 0));

  g.setClip(50, 0, 60, 11);  // wholly off the framebuffer: nothing is drawn
  g.setColor(0);
  g.movePen(0, 0);
  g.rectangle(GraphicsEngine::kFillSolid, 39, 11);
  // The block drawn before left ink here; a paper fill that ignored the empty clip would have
  // erased it.
  EXPECT_TRUE(g.pixel(0, 0));
}

TEST(GraphicsEngine, GetImageLaysOutAnLxImage) {
  GraphicsEngine g = Fresh();
  g.movePen(3, 1);
  g.lineTo(12, 1);
  g.plotPoint(3, 2);
  ASSERT_EQ(GraphicsEngine::imageSize(12, 2, 3, 1), 8u + 2 * 2);
  // Filled with EEh so that a byte getImage leaves unwritten, or pad bits it does not clear, would
  // fail the comparison.
  std::vector<uint8_t> image(GraphicsEngine::imageSize(12, 2, 3, 1), 0xEE);
  g.getImage(12, 2, 3, 1, image.data());
  // Four 16-bit words, low byte first, head the image; the last two are width 10 and height 2.
  // Each row then takes two bytes: ten ink pixels give FFh C0h, and the single point at the left
  // gives 80h 00h.
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 0, 1, 0, 10, 0, 2, 0, 0xFF, 0xC0, 0x80, 0x00}));

  // Pixels beyond the framebuffer read as paper.
  std::vector<uint8_t> edge(GraphicsEngine::imageSize(14, 0, 17, 0));
  g.movePen(0, 0);
  g.rectangle(GraphicsEngine::kFillSolid, 15, 0);
  g.getImage(14, 0, 17, 0, edge.data());
  // Columns 14 and 15 are ink, 16 and 17 lie off the screen: bits 1100 at the top of the first
  // byte after the header.
  EXPECT_EQ(edge[8], 0xC0);

  EXPECT_EQ(GraphicsEngine::imageSize(0, 0, 640, 0), 0u);  // wider than any screen
}

TEST(GraphicsEngine, PutShowsThePictureExactlyAndItsPadBitsChangeNothing) {
  GraphicsEngine g = Fresh();
  g.setFillPattern(kGray);
  g.movePen(0, 0);
  g.rectangle(GraphicsEngine::kFillPatterned, 6, 4);
  std::vector<uint8_t> image(GraphicsEngine::imageSize(0, 0, 6, 4));
  g.getImage(0, 0, 6, 4, image.data());
  std::vector<std::string> original = Picture(g, 0, 0, 6, 4);

  // Round trip onto a cleared place, whatever the colour and rule.
  g.setColor(0);
  g.setReplaceRule(GraphicsEngine::kRuleXor);
  g.putImage(8, 6, image.data());
  EXPECT_EQ(Picture(g, 8, 6, 14, 10), original);

  // Set pad bits (the eighth column) stay undrawn, on ink and on paper.
  for (size_t i = 8; i < image.size(); ++i) image[i] |= 0x01;
  GraphicsEngine inked = Fresh();
  FillScreen(inked, 1);
  inked.putImage(2, 2, image.data());
  inked.putImage(2, 2 + 6, image.data());
  // Column 9 is where the pad bit of a picture at column 2 would land. On ink this catches padding
  // painted as paper, and on the blank screen below, padding painted as ink.
  for (int y = 0; y < 12; ++y) EXPECT_TRUE(inked.pixel(9, y)) << y;
  EXPECT_EQ(Picture(inked, 2, 2, 8, 6), original);
  GraphicsEngine blank = Fresh();
  blank.putImage(2, 2, image.data());
  for (int y = 0; y < 12; ++y) EXPECT_FALSE(blank.pixel(9, y)) << y;
  EXPECT_EQ(Picture(blank, 2, 2, 8, 6), original);

  // Partly off the framebuffer: the visible part lands, nothing else moves.
  GraphicsEngine corner = Fresh();
  corner.putImage(-3, -2, image.data());
  // The screen's (0, 0) shows the picture's (3, 2), where x + y is odd and so ink.
  EXPECT_EQ(Picture(corner, 0, 0, 3, 2), (std::vector<std::string>{"#.#.", ".#.#", "#.#."}));
  corner.putImage(30000, 30000, image.data());
}

TEST(GraphicsEngine, PutWithABadHeaderDrawsNothing) {
  const std::vector<uint8_t> headers[] = {
      {1, 0, 1, 0, 0, 0, 4, 0},        // width 0
      {1, 0, 1, 0, 4, 0, 0, 0},        // height 0
      {1, 0, 1, 0, 0xFF, 0xFF, 4, 0},  // width 65535
      {1, 0, 1, 0, 4, 0, 0x01, 0x01},  // height 257
      {2, 0, 1, 0, 4, 0, 4, 0},        // two planes
      {1, 0, 4, 0, 4, 0, 4, 0},        // four bits a pixel
  };
  for (const std::vector<uint8_t>& header : headers) {
    std::vector<uint8_t> image = header;
    // The bytes after the header are all ones, so a picture drawn in spite of its header would
    // leave ink.
    image.resize(64, 0xFF);
    GraphicsEngine g = Fresh();
    uint64_t generation = g.generation();
    g.putImage(0, 0, image.data());
    EXPECT_EQ(InkCount(g), 0);
    // A rejected picture does not count as a drawing.
    EXPECT_EQ(g.generation(), generation);
  }
}

TEST(GraphicsEngine, TextPaintsItsWholeCellAndAdvancesOneCell) {
  GraphicsEngine g = Fresh(40, 12);
  // On an inked screen the paper that text paints around its glyphs becomes visible.
  FillScreen(g, 1);
  g.drawText(0, 0, "A\xFF");  // FFh, the no-break space, is a blank cell
  const Font& font = kFont10x11;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(g.pixel(x, y), font.ink('A', x, y)) << x << "," << y;
      EXPECT_FALSE(g.pixel(10 + x, y));
    }
  }
  EXPECT_TRUE(g.pixel(20, 0) && g.pixel(0, 11));  // beyond the cells

  // In paper the glyph is paper and the rest of the cell ink.
  g.setColor(0);
  g.drawText(20, 1, "A");
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(g.pixel(20 + x, 1 + y), !font.ink('A', x, y));

  // Each character's cell matches the character drawn alone one cell on.
  GraphicsEngine pair = Fresh(40, 12), single = Fresh(40, 12);
  pair.drawText(3, 0, "gB");
  single.drawText(3, 0, "g");
  single.drawText(13, 0, "B");
  // The start at column 3 puts the cells off the byte grid, and the second begins ten columns on,
  // at 13.
  EXPECT_EQ(Screen(pair), Screen(single));

  int before = InkCount(pair);
  pair.drawText(0, 0, "");
  EXPECT_EQ(InkCount(pair), before);
}

TEST(GraphicsEngine, FontRequestsAndTheStateAfterModeSix) {
  GraphicsEngine g(16, 12);
  EXPECT_EQ(g.videoMode(), GraphicsEngine::kTextMode);
  // The request holds the cell's width in the high byte and its height in the low byte: 0A0Bh asks
  // for 10 by 11. The swapped 0B0Ah matches no font and gives null.
  EXPECT_EQ(g.requestFont(0x0808), &kFont8x8);
  EXPECT_EQ(g.requestFont(0x0A0B), &kFont10x11);
  EXPECT_EQ(g.requestFont(0x100C), &kFont16x12);
  EXPECT_EQ(g.requestFont(0x0B0A), nullptr);
  EXPECT_EQ(g.requestFont(0), nullptr);

  g.selectFont(&kFont16x12);
  // Selecting null keeps the font chosen before.
  g.selectFont(nullptr);
  EXPECT_EQ(g.font(), &kFont16x12);

  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  g.plotPoint(0, 0);
  g.setVideoMode(GraphicsEngine::kTextMode);
  EXPECT_TRUE(g.pixel(0, 0));  // the text screen keeps the framebuffer

  // These settings are moved off their defaults so that the return to graphics mode has something
  // to reset.
  g.setColor(0);
  g.setReplaceRule(GraphicsEngine::kRuleXor);
  g.setFillPattern(kGray);
  g.setLineStyle(0xAAAA);
  g.setClip(0, 0, 1, 1);
  g.movePen(5, 5);
  g.setVideoMode(GraphicsEngine::kGraphicsMode);
  EXPECT_FALSE(g.pixel(0, 0));
  EXPECT_EQ(g.videoMode(), GraphicsEngine::kGraphicsMode);
  EXPECT_EQ(g.font(), &kFont10x11);
  EXPECT_EQ(g.color(), 1);
  EXPECT_EQ(g.replaceRule(), GraphicsEngine::kRuleNormal);
  EXPECT_EQ(g.penX(), 0);
  EXPECT_EQ(g.penY(), 0);
  g.movePen(0, 0);
  g.lineTo(15, 0);  // solid line style
  g.movePen(0, 1);
  g.rectangle(GraphicsEngine::kFillPatterned, 15, 11);  // solid pattern, no clip
  // Line style, pattern and clip are checked by drawing: the line fills row 0 and the rectangle
  // rows 1 to 11, and a leftover of any of the three would leave paper.
  EXPECT_EQ(InkCount(g), 16 * 12);
}

TEST(GraphicsEngine, GenerationMovesOnWithEveryDrawing) {
  GraphicsEngine g = Fresh();
  uint64_t start = g.generation();
  g.setColor(1);
  g.movePen(1, 1);
  EXPECT_EQ(g.generation(), start);
  g.plotPoint(1, 1);
  g.lineTo(3, 3);
  g.rectangle(GraphicsEngine::kFillSolid, 4, 4);
  g.drawText(0, 0, "A");
  // One step for each of the four drawing calls, however many pixels it touches; setting the
  // colour or moving the pen adds none.
  EXPECT_EQ(g.generation(), start + 4);
  g.setVideoMode(GraphicsEngine::kTextMode);
  // A change of mode counts too, even to text mode, which keeps the pixels.
  EXPECT_EQ(g.generation(), start + 5);
}

}  // namespace
}  // namespace palmtop
