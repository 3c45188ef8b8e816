/*
 * Loads, resolves from and unloads one shared library through dlopen, dlsym and dlclose, holding
 * the handle alone: moves hand it over and leave the source empty, and each failure keeps
 * dlerror's text, or the host's own words when dlerror has none.
 */
#include "FilterLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace vx {

FilterLibrary::~FilterLibrary() { Close(); }

FilterLibrary::FilterLibrary(FilterLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

FilterLibrary& FilterLibrary::operator=(FilterLibrary&& other) noexcept {
  if (this != &other) {
    // The library held before is unloaded first, so taking the other's handle does not lose it.
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool FilterLibrary::Open(const std::string& path) {
  Close();
  error_.clear();
  dlerror();  // drop any stale text so the one reported is this call's
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* text = dlerror();
    error_ = text != nullptr ? text : "cannot load " + path;
    return false;
  }
  return true;
}

void FilterLibrary::Close() {
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

void* FilterLibrary::RawSymbol(const char* name) {
  if (handle_ == nullptr) {
    error_ = "no library is open";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr) {
    const char* text = dlerror();
    // A null dlerror after a null address means the symbol exists but is null.
    error_ = text != nullptr ? text : std::string("symbol ") + name + " is null";
  }
  return address;
}

}  // namespace vx
