// The commands of glyphary-icn, each given its name and arguments as
// argv[0..argc-1]; each returns the exit status.
#pragma once

namespace icn {

int RunToPng(int argc, char** argv);
int RunFromImage(int argc, char** argv);
int RunCheck(int argc, char** argv);
int RunShow(int argc, char** argv);
int RunSheet(int argc, char** argv);
int RunThumbnail(int argc, char** argv);

}  // namespace icn
