#include "palmtop/frontend/window_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace palmtop {

namespace {

// Where the module may be: beside the program, then where an install puts it.
std::vector<std::filesystem::path> ModuleCandidates(const std::string& file) {
  std::error_code failed;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {file};
  std::filesystem::path here = program.parent_path();
  std::vector<std::filesystem::path> candidates{here / file};
#ifdef GLYPHARY_WINDOW_MODULE_DIR
  candidates.push_back((here / GLYPHARY_WINDOW_MODULE_DIR / file).lexically_normal());
#endif
  return candidates;
}

}  // namespace

WindowRunner LoadWindowModule(const std::string& file, std::string& error) {
  std::vector<std::filesystem::path> candidates = ModuleCandidates(file);
  std::error_code ignored;
  for (const std::filesystem::path& path : candidates) {
    if (!std::filesystem::exists(path, ignored)) continue;
    // The module stays loaded for the rest of the run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, "GlypharyRunWindow") : nullptr;
    if (!entry) {
      const char* reason = dlerror();
      error = reason ? reason : path.string() + " has no window";
      return nullptr;
    }
    return reinterpret_cast<WindowRunner>(entry);
  }
  error = "the window module is missing: looked for " + candidates.front().string();
  for (size_t at = 1; at < candidates.size(); ++at) error += " and " + candidates[at].string();
  return nullptr;
}

}  // namespace palmtop
