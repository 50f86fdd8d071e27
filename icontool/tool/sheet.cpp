// sheet PATH... -o SHEET.png [--columns N] [--scale N] [--force]
//
// The sheet is a grid of cells of kCellWidth x kCellHeight pixels (before
// scaling), icons in path order, row by row. Each cell holds its icon with
// the top left corner at (kIconLeft, kIconTop) and the file name below it
// in the palmtop's 8 x 8 font; an invalid file's icon area is framed and
// crossed out instead. The picture is made and written one pixel row at a
// time, reading only the icons of the current row of cells.
#include <getopt.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "icon.h"
#include "icon_png.h"
#include "icon_search.h"
#include "output_file.h"
#include "palmtop/dos/code_page.h"
#include "palmtop/graphics/fonts.h"

namespace icn {

namespace {

constexpr const char* kHelp =
    "Usage: glyphary-icn sheet PATH... -o SHEET.png [--columns N] [--scale N] [--force]\n"
    "Lays out every icon file found (directories are searched through, files\n"
    "sorted by path) as a contact sheet, N to a row (default 8), each over its\n"
    "file name in the palmtop's font; an invalid file is shown as a crossed-out\n"
    "empty cell. -o - writes the sheet to standard output.\n";

constexpr int kLabelChars = 12;
constexpr int kCellWidth = kLabelChars * 8 + 4;  // 100
constexpr int kIconLeft = (kCellWidth - kIconWidth) / 2;
constexpr int kIconTop = 4;
constexpr int kLabelTop = kIconTop + kIconHeight + 4;
constexpr int kCellHeight = kLabelTop + 8 + 2;  // 50
constexpr int kMaxColumns = 256;

struct Cell {
  bool valid = false;
  Icon icon;
  std::string label;
};

// One pixel row y (0 to kCellHeight - 1) of a cell whose left edge is `left`.
void DrawCellRow(const Cell& cell, int y, int left, std::vector<uint8_t>& row) {
  const int iconY = y - kIconTop;
  if (iconY >= 0 && iconY < kIconHeight) {
    for (int x = 0; x < kIconWidth; ++x) {
      bool ink = cell.valid ? cell.icon.ink(x, iconY)
                            : x == 0 || x == kIconWidth - 1 || iconY == 0 || iconY == kIconHeight - 1 ||
                                  x * (kIconHeight - 1) / (kIconWidth - 1) == iconY ||
                                  (kIconWidth - 1 - x) * (kIconHeight - 1) / (kIconWidth - 1) == iconY;
      if (ink) SetInk(row.data(), left + kIconLeft + x);
    }
  }
  const int labelY = y - kLabelTop;
  if (labelY < 0 || labelY >= palmtop::kFont8x8.cellHeight) return;
  const int labelLeft = left + (kCellWidth - 8 * static_cast<int>(cell.label.size())) / 2;
  for (size_t c = 0; c < cell.label.size(); ++c) {
    for (int column = 0; column < 8; ++column) {
      if (palmtop::kFont8x8.ink(static_cast<uint8_t>(cell.label[c]), column, labelY)) {
        SetInk(row.data(), labelLeft + static_cast<int>(c) * 8 + column);
      }
    }
  }
}

Cell ReadCell(const FoundFile& file) {
  const std::string& path = file.path;
  Cell cell;
  std::string error;
  cell.valid = ReadIconFile(path, cell.icon, error, nullptr, file.pipes) == IconRead::kValid;
  // The name's characters in the palmtop's own code page, which its fonts
  // draw; one the code page lacks, or a control character, as '?'.
  cell.label =
      palmtop::Utf8ToCodePage437Replacing(std::filesystem::path(path).filename().string(), '?').substr(0, kLabelChars);
  for (char& c : cell.label) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return cell;
}

bool WriteSheet(const std::vector<FoundFile>& files, int columns, int scale, OutputFile& out, std::string& error) {
  const auto perRow = static_cast<size_t>(columns);
  const int rows = static_cast<int>((files.size() + perRow - 1) / perRow);
  const int width = columns * kCellWidth;
  OneBitPngWriter png(out, static_cast<uint32_t>(width * scale),
                      static_cast<uint32_t>(rows) * static_cast<uint32_t>(kCellHeight * scale), kBlackOnWhite);
  std::vector<uint8_t> row(PackedRowBytes(static_cast<size_t>(width))),
      scaled(PackedRowBytes(static_cast<size_t>(width) * static_cast<size_t>(scale)));
  std::vector<Cell> cells;
  for (int cellRow = 0; cellRow < rows; ++cellRow) {
    cells.clear();
    for (size_t at = static_cast<size_t>(cellRow) * perRow; at < files.size() && cells.size() < perRow; ++at) {
      cells.push_back(ReadCell(files[at]));
    }
    for (int y = 0; y < kCellHeight; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (size_t c = 0; c < cells.size(); ++c) DrawCellRow(cells[c], y, static_cast<int>(c) * kCellWidth, row);
      ScaleBits(row.data(), width, scale, scaled.data());
      for (int copy = 0; copy < scale; ++copy) png.writeRow(scaled.data());
    }
  }
  if (png.finish()) return true;
  error = png.error();
  return false;
}

}  // namespace

int RunSheet(int argc, char** argv) {
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'}, {"columns", required_argument, nullptr, 'c'},
      {"scale", required_argument, nullptr, 's'},  {"force", no_argument, nullptr, 'f'},
      {"help", no_argument, nullptr, 'h'},         {}};
  std::string output;
  int columns = 8, scale = 1;
  bool force = false;
  if (WantsHelp(argc, argv)) {
    std::cout << kHelp;
    return kExitOk;
  }
  StartOptions();
  for (int option; (option = getopt_long(argc, argv, ":o:fh", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'o':
        if (!*optarg) return UsageError(argv[0], "-o needs a file name");
        output = optarg;
        break;
      case 'c':
        if (!ParseNumber(optarg, 1, kMaxColumns, columns)) return UsageError(argv[0], "--columns must be 1 to 256");
        break;
      case 's':
        if (!ParseNumber(optarg, 1, 16, scale)) return UsageError(argv[0], "--scale must be 1 to 16");
        break;
      case 'f': force = true; break;
      case 'h': std::cout << kHelp; return kExitOk;
      default: return OptionError(argv[0], option, argv);
    }
  }
  if (optind == argc) return UsageError(argv[0], "no paths given");
  if (output.empty()) return UsageError(argv[0], "the sheet needs -o SHEET.png");

  FoundFiles found = FindIconFiles(std::vector<std::string>(argv + optind, argv + argc));
  for (const std::string& error : found.errors) Complain(error);
  if (found.files.empty()) {
    Complain("no icon files found");
    return kExitBadInput;
  }
  std::string error;
  auto write = [&](OutputFile& out, std::string& problem) {
    return WriteSheet(found.files, columns, scale, out, problem);
  };
  if (!WriteOutputFile(output, force, write, error)) {
    Complain(output + ": " + error);
    return kExitBadInput;
  }
  return found.errors.empty() ? kExitOk : kExitBadInput;
}

}  // namespace icn
