// The key-script reader over the input as a stream. Every step it gives is
// one the language can say again: the steps' tokens, written out as a
// script, read back as the same steps. A refusal is one line naming a line
// of the script.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "palmtop/frontend/key_script.h"

namespace {

void CheckError(const std::string& error, const std::string& script) {
  const std::string prefix = "key script line ";
  if (error.rfind(prefix, 0) != 0 || error.find_first_of("\n\r") != std::string::npos) std::abort();
  long line = std::strtol(error.c_str() + prefix.size(), nullptr, 10);
  long lines = 1;
  for (char c : script) lines += c == '\n';
  if (line < 1 || line > lines) std::abort();
}

bool SameSteps(const std::vector<palmtop::ScriptStep>& read, const std::vector<palmtop::ScriptStep>& again) {
  if (read.size() != again.size()) return false;
  for (size_t at = 0; at < read.size(); ++at) {
    if (read[at].kind != again[at].kind || read[at].key != again[at].key || read[at].path != again[at].path) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string script(reinterpret_cast<const char*>(data), size);
  if (script.empty()) return 0;  // fmemopen refuses an empty buffer
  std::unique_ptr<FILE, int (*)(FILE*)> file(fmemopen(script.data(), script.size(), "r"), fclose);
  if (!file) std::abort();
  palmtop::KeyScriptReader reader(file.get());
  std::vector<palmtop::ScriptStep> steps;
  std::string error, tokens;
  for (palmtop::ScriptStep step; reader.next(step, error); steps.push_back(step)) {
    bool shot = step.kind == palmtop::ScriptStep::Kind::kShot;
    if (shot && step.path.empty()) std::abort();
    tokens += (shot ? "shot:" + step.path : palmtop::KeyToken(step.key)) + "\n";
  }
  if (!error.empty()) CheckError(error, script);

  std::vector<palmtop::ScriptStep> again;
  if (!palmtop::ParseKeyScript(tokens, again, error) || !SameSteps(steps, again)) std::abort();
  return 0;
}
