// Files for the readers that take a path: the fuzz input is written to a
// file in a directory of the harness's own, made once under $TMPDIR and
// removed when the harness exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The harness's directory (glyphary-fuzz-XXXXXX), made on the first call.
const std::string& ScratchDirectory();

// Writes `size` bytes to `path`, replacing what it held; aborts on a failure,
// which is the machine's, not the reader's.
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz
