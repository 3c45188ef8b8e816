// Runs of the programs outside the system that the tests compare it with:
// OpenSP's onsgmls, ospam and ospcat, dtdparse, and the test tree's scripts
// that drive them. What such a run gives depends only on its command, on the
// bytes of the files it is given and on the installed packages, and both
// builds of one run of scripts/test give it the same. So when
// VX_OUTSIDE_RESULTS names a folder (scripts/test makes one for its run), each
// result is kept there, and a later run of the same command on the same bytes
// (the sanitizer build's) takes the result from there instead of running the
// program again. The system's side of every test runs in both builds; where
// the system wrote an input, a changed byte runs the program again.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace testing_support {

struct OutsideRun {
  std::string Command;               // run through the shell, as RunCommand runs it
  std::vector<std::string> Inputs;   // the files it reads, but for the installed packages' files
  std::vector<std::string> Outputs;  // the files and folders it writes
};

namespace outside_detail {

// The paths of a run, each with the mark that stands for it in a kept result:
// the inputs, the outputs and the folders that hold them, which differ from
// one build, test or scratch directory to another. A mark names the path's
// place in the run, so that runs of one shape mark alike; the longest paths
// come first, so that a folder's mark never cuts into a file's.
inline std::vector<std::pair<std::string, std::string>> Places(const OutsideRun& run) {
  std::vector<std::pair<std::string, std::string>> places;
  auto add = [&](const std::string& path, const std::string& mark) {
    const bool known =
        std::any_of(places.begin(), places.end(), [&](const auto& place) { return place.first == path; });
    if (path.size() > 1 && !known) places.emplace_back(path, mark);
  };
  std::size_t index = 0;
  for (const std::vector<std::string>* list : {&run.Inputs, &run.Outputs})
    for (const std::string& path : *list) {
      add(path, "@@vx-path-" + std::to_string(index) + "@@");
      add(std::filesystem::path(path).parent_path().string(), "@@vx-folder-" + std::to_string(index) + "@@");
      ++index;
    }
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  return places;
}

inline std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

inline std::string Masked(std::string text, const std::vector<std::pair<std::string, std::string>>& places) {
  for (const auto& [path, mark] : places) text = Replaced(std::move(text), path, mark);
  return text;
}

inline std::string Unmasked(std::string text, const std::vector<std::pair<std::string, std::string>>& places) {
  for (const auto& [path, mark] : places) text = Replaced(std::move(text), mark, path);
  return text;
}

// What identifies a run: its command and its inputs' bytes, paths masked.
inline std::string Key(const OutsideRun& run, const std::vector<std::pair<std::string, std::string>>& places) {
  std::string key = Masked(run.Command, places);
  for (const std::string& input : run.Inputs) {
    const std::string bytes = ReadWhole(input);
    key += "\n" + Masked(input, places) + " " + std::to_string(bytes.size()) + "\n" + bytes;
  }
  return key;
}

// A kept result: counted fields, so that any bytes may stand in them.
inline void PutField(std::string& out, std::string_view field) {
  out += std::to_string(field.size()) + "\n";
  out += field;
}

inline bool TakeField(std::string_view& in, std::string& field) {
  const std::size_t end = in.find('\n');
  if (end == std::string_view::npos) return false;
  const std::size_t size = std::strtoull(std::string(in.substr(0, end)).c_str(), nullptr, 10);
  in.remove_prefix(end + 1);
  if (in.size() < size) return false;
  field.assign(in.substr(0, size));
  in.remove_prefix(size);
  return true;
}

// The outputs as "index/relative name" and bytes: a file, or every file in a
// folder.
inline std::vector<std::pair<std::string, std::string>> OutputFiles(const OutsideRun& run) {
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t i = 0; i < run.Outputs.size(); ++i) {
    const std::filesystem::path output(run.Outputs[i]);
    std::error_code error;
    if (std::filesystem::is_regular_file(output, error)) {
      files.emplace_back(std::to_string(i), ReadWhole(output.string()));
    } else if (std::filesystem::is_directory(output, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(output, error))
        if (entry.is_regular_file())
          files.emplace_back(std::to_string(i) + "/" + std::filesystem::relative(entry.path(), output).string(),
                             ReadWhole(entry.path().string()));
    }
  }
  return files;
}

// The result kept in `kept` for `key`, its outputs written where this run
// wants them; false when there is none.
inline bool Replay(const std::string& kept, const std::string& key, const OutsideRun& run,
                   const std::vector<std::pair<std::string, std::string>>& places, CommandResult& result) {
  const std::string stored = ReadWhole(kept);
  std::string_view in = stored;
  std::string keptKey, exit, printed, count;
  if (!TakeField(in, keptKey) || keptKey != key || !TakeField(in, exit) || !TakeField(in, printed) ||
      !TakeField(in, count))
    return false;
  std::vector<std::pair<std::string, std::string>> files(std::strtoull(count.c_str(), nullptr, 10));
  for (auto& [name, bytes] : files)
    if (!TakeField(in, name) || !TakeField(in, bytes)) return false;
  for (const auto& [name, bytes] : files) {
    const std::size_t slash = name.find('/');
    const std::size_t index = std::strtoull(name.substr(0, slash).c_str(), nullptr, 10);
    if (index >= run.Outputs.size()) return false;
    std::filesystem::path path(run.Outputs[index]);
    if (slash != std::string::npos) path /= name.substr(slash + 1);
    std::filesystem::create_directories(path.parent_path());
    const std::string text = Unmasked(bytes, places);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  result = {std::atoi(exit.c_str()), Unmasked(printed, places)};
  return true;
}

// Keeps `result` and the run's outputs in `kept`: written aside and renamed,
// so that tests side by side never read half of it.
inline void Keep(const std::string& kept, const std::string& key, const OutsideRun& run,
                 const std::vector<std::pair<std::string, std::string>>& places, const CommandResult& result) {
  std::string out;
  PutField(out, key);
  PutField(out, std::to_string(result.Exit));
  PutField(out, Masked(result.Printed, places));
  const auto files = OutputFiles(run);
  PutField(out, std::to_string(files.size()));
  for (const auto& [name, bytes] : files) {
    PutField(out, name);
    PutField(out, Masked(bytes, places));
  }
  const std::string aside = kept + "." + std::to_string(::getpid());
  std::ofstream(aside, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
  std::error_code ignored;
  std::filesystem::rename(aside, kept, ignored);
}

}  // namespace outside_detail

// RunCommand(run.Command), or the result that VX_OUTSIDE_RESULTS keeps for it.
inline CommandResult RunOutside(const OutsideRun& run) {
  const char* folder = std::getenv("VX_OUTSIDE_RESULTS");
  if (!folder || !*folder) return RunCommand(run.Command);
  const auto places = outside_detail::Places(run);
  const std::string key = outside_detail::Key(run, places);
  const std::string kept =
      (std::filesystem::path(folder) / (std::to_string(std::hash<std::string>{}(key)) + ".result")).string();
  CommandResult result;
  if (outside_detail::Replay(kept, key, run, places, result)) return result;
  result = RunCommand(run.Command);
  outside_detail::Keep(kept, key, run, places, result);
  return result;
}

}  // namespace testing_support
