/*
 * Opens a shared module lying beside the running executable and hands back its C entry point as a
 * function pointer.
 */
#include "palmtop/frontend/desktop_window.h"

#include <dlfcn.h>

#include <filesystem>

namespace palmtop {

WindowRunner LoadWindowModule(const std::string& file, std::string& error) {
  std::error_code failed;
  // The link names the executable itself, whatever the current directory; if it cannot be read,
  // dlopen gets the bare `file`.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  std::string path = failed ? file : (program.parent_path() / file).string();
  // The module stays loaded for the rest of the run.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module ? dlsym(module, "GlypharyRunWindow") : nullptr;
  if (!entry) {
    const char* reason = dlerror();
    error = reason ? reason : path + " has no window";
    return nullptr;
  }
  return reinterpret_cast<WindowRunner>(entry);
}

}  // namespace palmtop
