// The mouse's key bar: on Glyphary's own screens a click on each of the ten
// boxes is its function key, anywhere in the box, and nothing else is; a
// screen without exactly that bar (the icon editor's key line, a bar of
// other boxes) has no key to click.
#include "palmtop/window/key_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "glyphary_run.h"

namespace palmtop {
namespace {

// Where the main screen draws its boxes, F1 to F10: rows 190 to 199.
constexpr int kBoxLeft[10] = {29, 89, 149, 209, 275, 335, 395, 455, 521, 581};
constexpr int kBoxWidth = 58;

int KeyAt(const GraphicsEngine& graphics, int x, int y) {
  return FunctionKeyAt(graphics.pixels(), graphics.bytesPerRow(), x, y);
}

TEST(KeyBarTest, EachBoxOfTheMainScreenIsItsKey) {
  HostTree tree;
  tree.file("ALPHA.ICN", IconBytes());
  // The main screen, and a box over it with its OK and Cancel labels (F5 with no file chosen).
  for (const char* keys : {"", "F5"}) {
    SCOPED_TRACE(keys);
    GlypharyRun run = RunGlyphary(DriveArgument('C', tree.root()), keys);
    const GraphicsEngine& graphics = run.machine->graphics;
    for (int key = 1; key <= 10; ++key) {
      int left = kBoxLeft[key - 1], right = left + kBoxWidth - 1;
      for (auto [x, y] : {std::pair{left, 190}, {right, 199}, {left + 20, 194}, {right, 190}}) {
        EXPECT_EQ(KeyAt(graphics, x, y), key) << "(" << x << ", " << y << ")";
      }
      EXPECT_EQ(KeyAt(graphics, left - 1, 195), 0) << "left of F" << key;
      EXPECT_EQ(KeyAt(graphics, right + 1, 195), 0) << "right of F" << key;
      EXPECT_EQ(KeyAt(graphics, left + 20, 189), 0) << "above F" << key;
    }
    EXPECT_EQ(KeyAt(graphics, 0, 195), 0);
    EXPECT_EQ(KeyAt(graphics, 639, 199), 0);
    EXPECT_EQ(KeyAt(graphics, 100, 200), 0);
    EXPECT_EQ(KeyAt(graphics, -1, 195), 0);
  }
}

TEST(KeyBarTest, AScreenWithoutTheBarHasNoKeys) {
  HostTree tree;
  tree.file("ALPHA.ICN", IconBytes());
  GlypharyRun editing = RunGlyphary(DriveArgument('C', tree.root()), "Tab Tab Enter");
  ASSERT_EQ(editing.machine->graphics.videoMode(), GraphicsEngine::kGraphicsMode);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(KeyAt(editing.machine->graphics, x, 195), 0) << x;

  // Bars drawn here: ten boxes but one wider; nine boxes; eleven.
  struct Bar {
    const char* name;
    std::vector<std::pair<int, int>> boxes;  // left, width
  };
  std::vector<std::pair<int, int>> ten;
  for (int left : kBoxLeft) ten.emplace_back(left, kBoxWidth);
  std::vector<std::pair<int, int>> wider = ten, nine(ten.begin(), ten.end() - 1), eleven = ten;
  wider[3].second += 1;
  eleven.emplace_back(0, 20);
  for (const Bar& bar : {Bar{"ten", ten}, Bar{"one wider", wider}, Bar{"nine", nine}, Bar{"eleven", eleven}}) {
    SCOPED_TRACE(bar.name);
    GraphicsEngine graphics;
    graphics.setVideoMode(GraphicsEngine::kGraphicsMode);
    for (auto [left, width] : bar.boxes) {
      graphics.movePen(left, 190);
      graphics.rectangle(GraphicsEngine::kFillSolid, left + width - 1, 199);
    }
    EXPECT_EQ(KeyAt(graphics, kBoxLeft[4] + 1, 195), bar.boxes == ten ? 5 : 0);
  }
}

}  // namespace
}  // namespace palmtop
