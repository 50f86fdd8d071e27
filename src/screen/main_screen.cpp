#include "screen/main_screen.h"

#include "toolkit/draw.h"

namespace {

constexpr int16_t kKeyBoxTop = 190;
constexpr int16_t kKeyBoxBottom = 199;
constexpr int16_t kKeyBoxWidth = 58;
constexpr int16_t kKeyLabelY = 191;

// Left edges of the ten boxes, F1 to F10, in groups of four, four and two.
constexpr int16_t kKeyBoxLeft[10] = {29, 89, 149, 209, 275, 335, 395, 455, 521, 581};

struct KeyLabel {
  int16_t x;  // centres the label in its box, 8 pixels a character
  const char* text;
};

// The main screen's labels, in the order they are drawn; F8 and F9 stay empty.
constexpr KeyLabel kMainKeyLabels[] = {
    {42, "Help"},  {102, "Edit"},   {162, "Move"},  {214, "Rename"},
    {348, "Copy"}, {280, "Delete"}, {404, "About"}, {593, "Quit"},
};

}  // namespace

void DrawMainScreen() {
  UseInk();
  SelectFont(kFont64);
  DrawText(56, 44, "FileName:");
  DrawText(56, 71, "Files");
  MoveTo(56, 86);
  RectTo(203, 165, kFillOutline);
  DrawText(296, 71, "Directories");
  MoveTo(296, 86);
  RectTo(445, 165, kFillOutline);
  DrawText(219, 71, "Drive");
  MoveTo(219, 86);
  RectTo(280, 165, kFillOutline);
  // On the rows of the Drive pane's selection bar, one drive a row.
  DrawTextInCellNormal(22, 8, "[A]");
  DrawTextInCellNormal(22, 9, "[B]");
  DrawTextInCellNormal(22, 10, "[C]");
  DrawTextInCellNormal(22, 11, "[D]");
  DrawTextInCellNormal(22, 12, "[E]");
  // The preview frame: four bars 4 pixels wide around (498,111)-(547,148).
  MoveTo(494, 107);
  RectTo(551, 110, kFillSolid);
  MoveTo(548, 110);
  RectTo(551, 152, kFillSolid);
  MoveTo(548, 149);
  RectTo(494, 152, kFillSolid);
  MoveTo(497, 149);
  RectTo(494, 110, kFillSolid);
}

void DrawFunctionKeyBoxes() {
  UseInk();
  for (int16_t left : kKeyBoxLeft) {
    MoveTo(left, kKeyBoxTop);
    RectTo(left + kKeyBoxWidth - 1, kKeyBoxBottom, kFillSolid);
  }
}

void DrawFunctionKeyBar() {
  SelectFont(kFont80);
  DrawFunctionKeyBoxes();
  UsePaper();
  for (const KeyLabel& label : kMainKeyLabels) DrawText(label.x, kKeyLabelY, label.text);
  UseInk();
}

void DrawOkCancelKeyLabels() {
  DrawFunctionKeyBoxes();
  SelectFont(kFont80);
  UsePaper();
  DrawText(476, kKeyLabelY, "OK");
  DrawText(526, kKeyLabelY, "Cancel");
}
