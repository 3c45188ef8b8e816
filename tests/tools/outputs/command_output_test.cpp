// The outputs of sg2prs, dtd2evt and evt2dtd, run as a user runs them. An
// output that names one of the run's inputs (as given, through a hard or a
// symbolic link, or through "..") is refused and the input stays as it was;
// a failed run leaves an earlier output as it was and makes no file; a whole
// run replaces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

// The files every command of a row reads, in one directory.
class Inputs {
 public:
  Inputs() {
    const std::string samples = SAMPLES_DIR;
    for (const char* name : {"memo.sgm", "memo.lgc", "memo.map"})
      std::filesystem::copy_file(samples + "/" + name, dir_ / name);
    dir_.Write("part.ent", "<!ELEMENT b - - EMPTY>\n");
    dir_.Write("main.dtd", "<!ENTITY % part SYSTEM \"part.ent\">\n%part;\n<!ELEMENT a - - (b)>\n");
    dir_.Write("rules.cat", "PUBLIC \"-//Nobody//Nothing//EN\" part.ent\n");
    const auto made = RunCommand(Dtd2evt(dir_ / "out.tmp"));
    EXPECT_EQ(made.Exit, 0) << made.Printed;
    std::filesystem::rename(dir_ / "out.tmp", dir_ / "in.evt");
  }

  std::string operator/(const std::string& name) const { return dir_ / name; }
  const std::filesystem::path& Path() const { return dir_.Path(); }

  std::string Sg2prs(const std::string& out) const {
    return Quoted(SG2PRS_PATH) + " " + Quoted(dir_ / "memo.sgm") + " " + Quoted(dir_ / "memo.lgc") + " " +
           Quoted(dir_ / "memo.map") + " " + Quoted(out);
  }
  std::string Dtd2evt(const std::string& out) const {
    return Quoted(DTD2EVT_PATH) + " -c " + Quoted(dir_ / "rules.cat") + " " + Quoted(dir_ / "main.dtd") + " " +
           Quoted(out);
  }
  std::string Evt2dtd(const std::string& out) const {
    return Quoted(EVT2DTD_PATH) + " " + Quoted(dir_ / "in.evt") + " " + Quoted(out);
  }

  // Every file's name and bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      files[entry.path().filename().string()] = entry.is_directory() ? "(directory)" : ReadWhole(entry.path().string());
    return files;
  }

 private:
  ScratchDirectory dir_;
};

// Writes `bytes` over the file at `path`, in place.
void Overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Command {
  const char* Name;
  std::string (Inputs::*Line)(const std::string&) const;
  std::vector<const char*> Reads;  // the inputs of its run
  // What it prints when `out` names the input `in`.
  std::function<std::string(const std::string& out, const std::string& in)> Refusal;
};

std::string HostRefusal(const char* program, const std::string& out, const std::string& in) {
  return std::string(program) + ": " + out + ": is the input " + in + ", which is left as it is\n";
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"sg2prs",
       &Inputs::Sg2prs,
       {"memo.sgm", "memo.lgc", "memo.map"},
       [](const std::string& out, const std::string&) {
         return "Error Creating Temporary File: Cannot create temporary file " + out +
                "\n\nAccess denied; file may be in use by another process\n"
                "status 13: cannot open the document or create the output\n";
       }},
      {"dtd2evt",
       &Inputs::Dtd2evt,
       {"main.dtd", "rules.cat", "part.ent"},
       [](const std::string& out, const std::string& in) { return HostRefusal("dtd2evt", out, in); }},
      {"evt2dtd",
       &Inputs::Evt2dtd,
       {"in.evt"},
       [](const std::string& out, const std::string& in) { return HostRefusal("evt2dtd", out, in); }},
  };
  return commands;
}

TEST(CommandOutput, AnOutputThatIsAnInputIsRefused) {
  for (const Command& command : Commands()) {
    for (const char* read : command.Reads) {
      Inputs files;
      const std::string in = files / read;
      std::filesystem::create_hard_link(in, files / "hard");
      std::filesystem::create_symlink(in, files / "soft");
      std::filesystem::create_directory(files / "sub");
      const std::string outputs[] = {in, files / "hard", files / "soft", files / ("sub/../" + std::string(read))};
      const auto before = files.Files();
      for (const std::string& out : outputs) {
        SCOPED_TRACE(std::string(command.Name) + " writing " + out);
        const auto run = RunCommand((files.*command.Line)(out));
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Printed, command.Refusal(out, in));
        EXPECT_EQ(files.Files(), before);
      }
    }
  }
}

// Standard output that is one of the run's inputs, the files the run finds
// (dtd2evt's entity) too, as cat refuses it: the command names the input,
// writes nothing there or anywhere else, and exits with 1. The same whether
// its output is another file or standard output itself.
TEST(CommandOutput, StandardOutputThatIsAnInputIsRefused) {
  for (const Command& command : Commands()) {
    for (const char* read : command.Reads) {
      Inputs files;
      const std::string in = files / read;
      const auto before = files.Files();
      for (const std::string& out : {files / "out", std::string("/dev/stdout")}) {
        SCOPED_TRACE(std::string(command.Name) + " writing " + out + " with standard output on " + read);
        const auto run = testing_support::RunUnderTimeout((files.*command.Line)(out) + " >>\"" + in + "\"");
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Printed, std::string(command.Name) + ": " + in + ": input file is output file\n");
        EXPECT_EQ(files.Files(), before);
      }
    }
  }
}

// Writing a character device changes nothing that was read from it: the
// device that a run reads (/dev/null as the catalog, or as the event file)
// may be its output too.
TEST(CommandOutput, ADeviceMayBeAnInputAndTheOutput) {
  Inputs files;
  const std::string plain = files / "plain.dtd";
  std::ofstream(plain) << "<!ELEMENT a - - EMPTY>\n";
  auto run = RunCommand(Quoted(DTD2EVT_PATH) + " -c /dev/null " + Quoted(plain) + " /dev/null");
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  EXPECT_EQ(run.Printed, "");
  run = RunCommand(Quoted(EVT2DTD_PATH) + " /dev/null /dev/null");
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed, "evt2dtd: /dev/null: Error - Unknown File Format\n");
}

TEST(CommandOutput, AFailedRunLeavesAnEarlierOutputAndAWholeOneReplacesIt) {
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.Name);
    Inputs files;
    const std::string out = files / "out";
    // The first input of each run made unusable: an empty document, a fatal
    // error in the DTD, a foreign event file.
    const std::string broken = files / command.Reads[0];
    const std::string good = ReadWhole(broken);
    Overwrite(broken, std::string(command.Name) == "sg2prs" ? "" : "<!ELEMENT d - - (c,e|) >\n");
    Overwrite(out, "earlier");
    auto before = files.Files();
    const auto failed = RunCommand((files.*command.Line)(out));
    EXPECT_EQ(failed.Exit, 1) << failed.Printed;
    EXPECT_EQ(files.Files(), before);

    std::filesystem::remove(out);
    before = files.Files();
    EXPECT_EQ(RunCommand((files.*command.Line)(out)).Exit, 1);
    EXPECT_EQ(files.Files(), before) << "a failed run made an output";

    Overwrite(broken, good);
    Overwrite(out, "earlier");
    const auto whole = RunCommand((files.*command.Line)(out));
    EXPECT_EQ(whole.Exit, 0) << whole.Printed;
    EXPECT_NE(ReadWhole(out), "earlier");
    EXPECT_FALSE(ReadWhole(out).empty());
  }
}

TEST(CommandOutput, ACatalogThatCannotBeReadIsNamed) {
  Inputs files;
  const std::string missing = files / "missing.cat";
  const auto before = files.Files();
  const auto run = RunCommand(Quoted(DTD2EVT_PATH) + " -c " + Quoted(missing) + " " + Quoted(files / "main.dtd") + " " +
                              Quoted(files / "out.evt"));
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(run.Printed, "dtd2evt: " + missing + ": No such file or directory\n");
  EXPECT_EQ(files.Files(), before);
}

}  // namespace
