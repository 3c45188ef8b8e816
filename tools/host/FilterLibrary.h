#pragma once
// A shared library loaded with its own symbol scope. Two libraries exporting
// the same names (the parser and the DTD writer both export vxOpen, vxParse,
// vxClose) can be open at once, each name taken from its own handle.

#include <string>

namespace vx {

class FilterLibrary {
 public:
  FilterLibrary() = default;
  ~FilterLibrary();

  FilterLibrary(const FilterLibrary&) = delete;
  FilterLibrary& operator=(const FilterLibrary&) = delete;
  FilterLibrary(FilterLibrary&& other) noexcept;
  FilterLibrary& operator=(FilterLibrary&& other) noexcept;

  // Loads the library at `path` exactly as given (RTLD_NOW | RTLD_LOCAL),
  // closing any library this object held before. On failure returns false and
  // keeps the loader's text in Error().
  bool Open(const std::string& path);

  // Unloads the library; a no-op when none is open.
  void Close();

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }

  // The function `name` of this library, or null (with Error() set) when the
  // library is not open or does not define it.
  template <typename F>
  F* Symbol(const char* name) {
    return reinterpret_cast<F*>(RawSymbol(name));
  }

 private:
  void* RawSymbol(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace vx
