#include "palmtop/frontend/window_module_loader.h"

#include <dlfcn.h>

#include <cstdlib>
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

// The C function `name` of the window module `file` (the module stays
// loaded for the rest of the run); nullptr with the reason when there is none.
void* WindowModuleFunction(const std::string& file, const char* name, std::string& error) {
  std::vector<std::filesystem::path> candidates = ModuleCandidates(file);
  std::error_code ignored;
  for (const std::filesystem::path& path : candidates) {
    if (!std::filesystem::exists(path, ignored)) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* function = module ? dlsym(module, name) : nullptr;
    if (!function) {
      const char* reason = dlerror();
      error = reason ? reason : path.string() + " has no " + name;
    }
    return function;
  }
  error = "the window module is missing: looked for " + candidates.front().string();
  for (size_t at = 1; at < candidates.size(); ++at) error += " and " + candidates[at].string();
  return nullptr;
}

}  // namespace

WindowRunner LoadWindowModule(const std::string& file, std::string& error) {
  return reinterpret_cast<WindowRunner>(WindowModuleFunction(file, "GlypharyRunWindow", error));
}

void ShowErrorBox(const std::string& file, const std::string& message) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return;
  std::string ignored;
  using ErrorBox = void (*)(const char* message);
  auto show = reinterpret_cast<ErrorBox>(WindowModuleFunction(file, "GlypharyShowError", ignored));
  if (show) show(message.c_str());
}

}  // namespace palmtop
