// The three host commands at the edges of the file system, run as a user
// runs them: outputs that are pipes, FIFOs and devices, full and read-only
// file systems, a document that comes through a pipe, and files of another
// user. Every run goes under a timeout, so that a run that hangs fails its
// test, and each checks the exit status, the one message and what is left.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lgc_builder.h"
#include "mapping_builder.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

// Every run goes under a timeout: a hang is a failure (exit 124).
const auto Sh = testing_support::RunUnderTimeout;

// A shell word for a path inside a script that Sh quotes whole.
std::string Word(const std::string& path) { return "\"" + path + "\""; }

// Every file's name and bytes under `directory`.
std::map<std::string, std::string> Files(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? ReadWhole(entry.path().string()) : std::string("(not a file)");
  return files;
}

// Runs `script` through the shell with a socket on standard input, as sshd,
// inetd or socket activation give one: one end of a socket pair, from whose
// other end a writer of its own sends the bytes of `file` and closes.
testing_support::CommandResult WithSocketInput(const std::string& file, const std::string& script) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return {-1, "no socket pair"};
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ends[0]);
    const std::string bytes = ReadWhole(file);
    // A command that stops reading ends the writer (EPIPE), never a hang.
    ::signal(SIGPIPE, SIG_DFL);
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t put = ::write(ends[1], bytes.data() + sent, bytes.size() - sent);
      if (put <= 0) ::_exit(1);
      sent += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  const auto result = Sh(script);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  if (writer > 0) {
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  return result;
}

// A small file system of its own, mounted for one test and unmounted with
// it. Mounting needs root; elsewhere Ready is false and Why says so.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& at, const char* options) : at_(at) {
    std::filesystem::create_directory(at_);
    if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0) {
      mounted_ = true;
    } else {
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Ready() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Fills the file system, leaving `spare` bytes (whole pages) free.
  void Fill(std::size_t spare = 0) const {
    const std::string filler = (at_ / "filler").string();
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(4096, 'f');
      while (out.write(block.data(), block.size())) {
      }
    }
    const auto size = std::filesystem::file_size(filler);
    std::filesystem::resize_file(filler, (size / 4096) * 4096 > spare ? (size / 4096) * 4096 - spare : 0);
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string why_;
};

// Paragraphs enough that each command writes well over a pipe's 64 KB.
constexpr int kParagraphs = 3000;

// The inputs of the three commands, each run writing more than 64 KB.
class Inputs {
 public:
  Inputs() {
    const std::string samples = SAMPLES_DIR;
    for (const char* name : {"memo.lgc", "memo.map"}) std::filesystem::copy_file(samples + "/" + name, dir_ / name);
    std::string memo = "<!DOCTYPE memo SYSTEM \"memo.dtd\">\n<memo><head><to>Alice\n<from>Bob\n<subject>Notes\n<body>";
    std::string dtd;
    for (int i = 0; i < kParagraphs; ++i) {
      memo += "<para>Paragraph " + std::to_string(i) + " of a long memo, with <em>a word</em> in italics.\n";
      dtd += "<!ELEMENT element" + std::to_string(i) + " - - (#PCDATA|em)* -- number " + std::to_string(i) + " -->\n";
    }
    memo += "</memo>\n";
    dir_.Write("memo.sgm", memo);
    dir_.Write("big.dtd", "<!ELEMENT em - - (#PCDATA)>\n" + dtd);
    dir_.Write("empty.cat", "");
    const auto made = RunCommand(Dtd2evt(dir_ / "big.evt"));
    EXPECT_EQ(made.Exit, 0) << made.Printed;
  }

  std::string operator/(const std::string& name) const { return dir_ / name; }
  const std::filesystem::path& Path() const { return dir_.Path(); }

  std::string Sg2prs(const std::string& out) const {
    return Quoted(SG2PRS_PATH) + " " + Quoted(dir_ / "memo.sgm") + " " + Quoted(dir_ / "memo.lgc") + " " +
           Quoted(dir_ / "memo.map") + " " + Quoted(out);
  }
  std::string Dtd2evt(const std::string& out) const {
    return Quoted(DTD2EVT_PATH) + " -c " + Quoted(dir_ / "empty.cat") + " " + Quoted(dir_ / "big.dtd") + " " +
           Quoted(out);
  }
  std::string Evt2dtd(const std::string& out) const {
    return Quoted(EVT2DTD_PATH) + " " + Quoted(dir_ / "big.evt") + " " + Quoted(out);
  }

 private:
  ScratchDirectory dir_;
};

struct Host {
  const char* Name;
  std::string (Inputs::*Line)(const std::string& out) const;
  // What a whole run prints on standard output.
  const char* Done;
  // The one message of a run whose write to `out` failed, for the errno.
  std::function<std::string(const std::string& out, int errnum)> WriteFailure;
};

std::string HostFailure(const char* program, const std::string& out, int errnum) {
  return std::string(program) + ": " + out + ": " + std::strerror(errnum) + "\n";
}

const std::vector<Host>& Hosts() {
  static const std::vector<Host> hosts = {
      {"sg2prs", &Inputs::Sg2prs, "status 0: converted\n",
       [](const std::string& out, int errnum) {
         return "Error Writing File: Cannot write file " + out +
                (errnum == EPIPE ? "\n\nThe program reading the file has stopped reading\n"
                                 : "\n\nThe disk drive is full\n");
       }},
      {"dtd2evt", &Inputs::Dtd2evt, "",
       [](const std::string& out, int errnum) { return HostFailure("dtd2evt", out, errnum); }},
      {"evt2dtd", &Inputs::Evt2dtd, "",
       [](const std::string& out, int errnum) { return HostFailure("evt2dtd", out, errnum); }},
  };
  return hosts;
}

// The LGC and mapping files of the CALS table fixtures.
void WriteCalsFiles(const std::string& lgc, const std::string& mapping) {
  lgcbuild::Build(lgcbuild::ParseDescription(ReadWhole(std::string(CALS_FIXTURES) + "/cals.lgc.txt"))).WriteFile(lgc);
  const mapping_builder::Bytes rules =
      mapping_builder::Build(ReadWhole(std::string(CALS_FIXTURES) + "/cals.map.txt")).Data;
  std::ofstream(mapping, std::ios::binary)
      .write(reinterpret_cast<const char*>(rules.data()), static_cast<std::streamsize>(rules.size()));
}

// Every run has a temporary folder of its own, which must be empty after it:
// the commands' temporary files have no names, whatever becomes of the run.
class SpecialOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(temporary_);
    ::chmod(temporary_.c_str(), 01777);
    const char* old = std::getenv("TMPDIR");
    savedTmpdir_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMPDIR", temporary_.c_str(), 1);
  }
  void TearDown() override {
    if (savedTmpdir_)
      ::setenv("TMPDIR", savedTmpdir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(temporary_)) << "a run left a file in its temporary folder";
  }

  // What the host writes to a plain file.
  std::string Reference(const Host& host) {
    const std::string out = work_ / (std::string(host.Name) + ".reference");
    const auto run = Sh((inputs_.*host.Line)(out));
    EXPECT_EQ(run.Exit, 0) << run.Printed;
    const std::string bytes = ReadWhole(out);
    std::filesystem::remove(out);
    EXPECT_GT(bytes.size(), 65536u) << "too short to fill a pipe";
    return bytes;
  }

  Inputs inputs_;
  ScratchDirectory work_;
  const std::filesystem::path temporary_ = work_.Path() / "tmp";
  std::optional<std::string> savedTmpdir_;
};

// A reader that takes one byte and quits: the run ends at its next write,
// with the one line that says so and exit 1, never a hang and never 0 (nor
// a silent death by SIGPIPE, 141).
TEST_F(SpecialOutputs, APipeWhoseReaderQuits) {
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.Name);
    const std::string err = work_ / "err", rc = work_ / "rc";
    const auto run = Sh("{ " + (inputs_.*host.Line)("/dev/stdout") + " 2>" + Word(err) + "; echo $? >" + Word(rc) +
                        "; } | head -c 1 >/dev/null");
    ASSERT_NE(run.Exit, 124) << "the run hung";
    EXPECT_EQ(ReadWhole(rc), "1\n");
    EXPECT_EQ(ReadWhole(err), host.WriteFailure("/dev/stdout", EPIPE));
  }
}

// A FIFO with its reader gets every byte; one without waits for its reader,
// as every writer of a FIFO does, and then writes it whole.
TEST_F(SpecialOutputs, AFifoWithAndWithoutAReader) {
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.Name);
    const std::string reference = Reference(host);
    const std::string fifo = work_ / "fifo", copy = work_ / "copy", rc = work_ / "rc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto run = Sh("cat " + Word(fifo) + " >" + Word(copy) + " & " + (inputs_.*host.Line)(fifo) + "; echo $? >" +
                  Word(rc) + "; wait");
    ASSERT_NE(run.Exit, 124) << "the run hung";
    EXPECT_EQ(run.Printed, host.Done);
    EXPECT_EQ(ReadWhole(rc), "0\n");
    EXPECT_TRUE(ReadWhole(copy) == reference) << "the FIFO's reader got other bytes";

    // Without a reader the command is still waiting a second later; a
    // command that did not wait would have ended with its output lost.
    std::filesystem::remove(copy);
    std::filesystem::remove(rc);
    run = Sh("( " + (inputs_.*host.Line)(fifo) + " >/dev/null; echo $? >" + Word(rc) + " ) & sleep 1; [ -e " +
             Word(rc) + " ] && echo ended without a reader; cat " + Word(fifo) + " >" + Word(copy) + "; wait");
    ASSERT_NE(run.Exit, 124) << "the run hung";
    EXPECT_EQ(run.Printed, "");
    EXPECT_EQ(ReadWhole(rc), "0\n");
    EXPECT_TRUE(ReadWhole(copy) == reference) << "the late reader got other bytes";
    std::filesystem::remove(fifo);
  }
}

// /dev/null takes everything; /dev/full refuses the first write, which ends
// the run in one message.
TEST_F(SpecialOutputs, NullAndFullDevices) {
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.Name);
    auto run = Sh((inputs_.*host.Line)("/dev/null"));
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Printed, host.Done);
    run = Sh((inputs_.*host.Line)("/dev/full"));
    EXPECT_EQ(run.Exit, 1);
    std::string expected = host.WriteFailure("/dev/full", ENOSPC);
    if (std::string(host.Name) == "sg2prs") expected += "status 14: cannot write the output\n";
    EXPECT_EQ(run.Printed, expected);
  }
}

// sg2prs's status line that standard output does not take: the conversion
// stands, and the run fails with a line that says why.
TEST_F(SpecialOutputs, AStatusLineThatCannotBeWritten) {
  const Host& host = Hosts()[0];
  const std::string reference = Reference(host);
  const std::string out = work_ / "out";
  const auto run = Sh((inputs_.*host.Line)(out) + " >/dev/full");
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed, "sg2prs: standard output: No space left on device\n");
  EXPECT_TRUE(ReadWhole(out) == reference) << "the output differs";
}

// /dev/stdout (or /dev/fd/1) redirected to a file is written where standard
// output stands: the text, and after it what the command prints there
// (sg2prs its status line); after what ">>" appends to.
TEST_F(SpecialOutputs, StandardOutputRedirectedToAFile) {
  for (const Host& host : Hosts()) {
    const std::string reference = Reference(host);
    for (const std::string name : {"/dev/stdout", "/dev/fd/1"}) {
      SCOPED_TRACE(std::string(host.Name) + " writing " + name);
      const std::string out = work_ / "stdout";
      auto run = Sh((inputs_.*host.Line)(name) + " >" + Word(out));
      EXPECT_EQ(run.Exit, 0) << run.Printed;
      EXPECT_TRUE(ReadWhole(out) == reference + host.Done) << "the text was overwritten";
      work_.Write("stdout", "earlier\n");
      run = Sh((inputs_.*host.Line)(name) + " >>" + Word(out));
      EXPECT_EQ(run.Exit, 0) << run.Printed;
      EXPECT_TRUE(ReadWhole(out) == "earlier\n" + reference + host.Done) << "the earlier bytes were not kept";
    }
  }
}

// A full file system: the first failed write ends the run in one message
// with the file and the reason; the earlier output is intact and nothing
// else is left there.
TEST_F(SpecialOutputs, AFullFileSystem) {
  SmallFileSystem small(work_.Path() / "small", "size=256k");
  if (!small.Ready()) GTEST_SKIP() << small.Why();
  const std::string out = (work_.Path() / "small" / "out").string();
  std::ofstream(out) << "earlier";
  small.Fill();
  const auto before = Files(work_.Path() / "small");
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.Name);
    const auto run = Sh((inputs_.*host.Line)(out));
    ASSERT_NE(run.Exit, 124) << "the run hung";
    EXPECT_EQ(run.Exit, 1);
    std::string expected = host.WriteFailure(out, ENOSPC);
    if (std::string(host.Name) == "sg2prs") expected += "status 14: cannot write the output\n";
    EXPECT_EQ(run.Printed, expected);
    EXPECT_TRUE(Files(work_.Path() / "small") == before) << "the earlier output changed, or a file was left";
  }
}

// Why an output cannot be begun, in each command's words: the converter's
// reason texts (null: the system's own), the DTD tools' the system's.
void ExpectRefusal(Inputs& inputs, const std::string& out, int errnum, const char* reason) {
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(std::string(host.Name) + " writing " + out);
    const auto run = Sh((inputs.*host.Line)(out));
    if (std::string(host.Name) == "sg2prs") {
      EXPECT_EQ(run.Printed, "Error Creating Temporary File: Cannot create temporary file " + out + "\n\n" +
                                 (reason ? reason : std::strerror(errnum)) +
                                 "\nstatus 13: cannot open the document or create the output\n");
    } else {
      EXPECT_EQ(run.Printed, HostFailure(host.Name, out, errnum));
    }
    EXPECT_EQ(run.Exit, 1);
  }
}

TEST_F(SpecialOutputs, RefusedOutputsSayWhy) {
  std::filesystem::create_directory(work_.Path() / "folder");
  std::filesystem::create_symlink("loop", work_.Path() / "loop");
  const std::string socket = work_ / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ExpectRefusal(inputs_, work_ / "folder", EISDIR, "The name is that of a folder, not of a file");
  ExpectRefusal(inputs_, work_ / std::string(300, 'n'), ENAMETOOLONG,
                "The file name, or the name of a folder in its path, is too long");
  ExpectRefusal(inputs_, work_ / "loop", ELOOP, "The path passes too many symbolic links; they may form a loop");
  ExpectRefusal(inputs_, socket, ENXIO, nullptr);
  ::close(listener);
}

TEST_F(SpecialOutputs, AReadOnlyFileSystemSaysSo) {
  SmallFileSystem readOnly(work_.Path() / "ro", "ro,size=64k");
  if (!readOnly.Ready()) GTEST_SKIP() << readOnly.Why();
  ExpectRefusal(inputs_, work_ / "ro/out", EROFS, "Access denied; the file system is read-only");
}

// A command started with its standard descriptors closed gives none of their
// numbers to a file of its own: its messages go nowhere, never into its
// output, and each writes the bytes it writes with them open. dtd2evt prints
// its message for a NUL byte while its event file, the file that would take
// the number of a closed standard error, is open.
TEST_F(SpecialOutputs, ClosedStandardDescriptorsTakeNoFile) {
  // Small, so that its file is closed when the message is printed.
  const std::string withNul = work_.Write("nul.dtd", std::string(1, '\0') + "<!ELEMENT a - - EMPTY>\n");
  const std::string dtd2evt = Quoted(DTD2EVT_PATH) + " -c " + Quoted(inputs_ / "empty.cat") + " " + Quoted(withNul);
  const std::string out = work_ / "out", open = work_ / "open";
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.Name);
    const std::string reference = Reference(host);
    const auto run = Sh((inputs_.*host.Line)(out) + " <&- >&- 2>&-");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_TRUE(ReadWhole(out) == reference) << "the output differs";
  }
  const auto opened = Sh(dtd2evt + " " + Quoted(open) + " 2>/dev/null");
  EXPECT_EQ(opened.Exit, 1);
  const auto closed = Sh(dtd2evt + " " + Quoted(out) + " 2>&-");
  EXPECT_EQ(closed.Exit, 1);
  EXPECT_FALSE(ReadWhole(open).empty());
  EXPECT_TRUE(ReadWhole(out) == ReadWhole(open)) << "the message went into the event file";
}

// A document that comes through a pipe or a FIFO converts to the bytes that
// the same document gives from a file, tables included (a table is read
// twice); an empty pipe is an empty document. The DTD tools read theirs
// once, and do the same.
TEST_F(SpecialOutputs, ADocumentThroughAPipeConvertsAsFromAFile) {
  const std::string lgc = work_ / "cals.lgc", mapping = work_ / "cals.map";
  WriteCalsFiles(lgc, mapping);
  const std::string article = std::string(CALS_FIXTURES) + "/docbook-article.sgm";
  const auto sg2prs = [&](const std::string& document, const std::string& out, const std::string& lgcFile,
                          const std::string& mappingFile) {
    return Quoted(SG2PRS_PATH) + " " + Quoted(document) + " " + Quoted(lgcFile) + " " + Quoted(mappingFile) + " " +
           Quoted(out);
  };
  const struct {
    std::string Document, Lgc, Mapping;
  } documents[] = {{article, lgc, mapping}, {inputs_ / "memo.sgm", inputs_ / "memo.lgc", inputs_ / "memo.map"}};
  const std::string fromFile = work_ / "file.txt", fromPipe = work_ / "pipe.txt", fifo = work_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& document : documents) {
    SCOPED_TRACE(document.Document);
    ASSERT_EQ(Sh(sg2prs(document.Document, fromFile, document.Lgc, document.Mapping)).Exit, 0);
    const std::string expected = ReadWhole(fromFile);
    EXPECT_NE(expected.find(document.Lgc == lgc ? "@Z_TBL_BEG" : "@Body"), std::string::npos);
    auto run =
        Sh("cat " + Word(document.Document) + " | " + sg2prs("/dev/stdin", fromPipe, document.Lgc, document.Mapping));
    EXPECT_EQ(run.Printed, "status 0: converted\n");
    EXPECT_TRUE(ReadWhole(fromPipe) == expected) << "the pipe's conversion differs";
    std::filesystem::remove(fromPipe);
    run = Sh("cat " + Word(document.Document) + " >" + Word(fifo) + " & " +
             sg2prs(fifo, fromPipe, document.Lgc, document.Mapping) + "; wait");
    EXPECT_EQ(run.Printed, "status 0: converted\n");
    EXPECT_TRUE(ReadWhole(fromPipe) == expected) << "the FIFO's conversion differs";
  }
  const auto empty =
      Sh("cat /dev/null | " + sg2prs("/dev/stdin", fromPipe, inputs_ / "memo.lgc", inputs_ / "memo.map"));
  EXPECT_EQ(empty.Printed,
            "SGML Input Error: SGML Document is Empty!\n"
            "status 36: LGC or mapping file not loaded, or no document instance\n");

  const std::string events = work_ / "pipe.evt", text = work_ / "pipe.dtd";
  auto run = Sh("cat " + Word(inputs_ / "big.dtd") + " | " + Quoted(DTD2EVT_PATH) + " -c " +
                Quoted(inputs_ / "empty.cat") + " /dev/stdin " + Quoted(events));
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  EXPECT_TRUE(ReadWhole(events) == ReadWhole(inputs_ / "big.evt"));
  run = Sh("cat " + Word(inputs_ / "big.evt") + " | " + Quoted(EVT2DTD_PATH) + " /dev/stdin " + Quoted(text));
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  ASSERT_EQ(Sh((inputs_.Evt2dtd)(fromFile)).Exit, 0);
  EXPECT_TRUE(ReadWhole(text) == ReadWhole(fromFile));

  // dtd2evt's catalog is read at each look-up that may find it changed: one
  // through a pipe finds every entity that it finds from a file, alone and
  // beside another catalog.
  const std::string first = work_.Write("first.ent", "<!ELEMENT first - - EMPTY>\n");
  const std::string second = work_.Write("second.ent", "<!ELEMENT second - - EMPTY>\n");
  const std::string catalog =
      work_.Write("two.cat", "PUBLIC \"-//T//ENTITIES First//EN\" \"" + first +
                                 "\"\nPUBLIC \"-//T//ENTITIES Second//EN\" \"" + second + "\"\n");
  const std::string twoEntities = work_.Write("two.dtd",
                                              "<!ENTITY % first PUBLIC \"-//T//ENTITIES First//EN\">%first;\n"
                                              "<!ENTITY % second PUBLIC \"-//T//ENTITIES Second//EN\">%second;\n");
  const std::string throughFile = work_ / "file.evt", throughPipe = work_ / "pipe.evt";
  run = Sh(Quoted(DTD2EVT_PATH) + " -c " + Quoted(catalog) + " " + Quoted(twoEntities) + " " + Quoted(throughFile));
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  for (const std::string& catalogs :
       {std::string(" -c /dev/stdin "), " -c /dev/stdin -c " + Quoted(inputs_ / "empty.cat") + " "}) {
    SCOPED_TRACE(catalogs);
    run = Sh("cat " + Word(catalog) + " | " + Quoted(DTD2EVT_PATH) + catalogs + Quoted(twoEntities) + " " +
             Quoted(throughPipe));
    EXPECT_EQ(run.Exit, 0) << run.Printed;
    EXPECT_EQ(run.Printed, "");
    EXPECT_TRUE(ReadWhole(throughPipe) == ReadWhole(throughFile)) << "the piped catalog's events differ";
  }
}

// Inputs that are not files, each a row: an LGC or a mapping file that is a
// FIFO without a writer is refused at once, as a file without a size is;
// inputs named /dev/stdin on a socket (sshd, inetd, socket activation) are
// read through the descriptor, as a pipe is read: the document, the DTD, a
// catalog and an event file give what the same files give, and an LGC or a
// mapping file is refused as on a pipe. The name of a socket, which no open
// can read, ends the run with the one line that says so and no output. Each
// row checks the exit status, the messages, the output and that nothing else
// is left beside it.
TEST_F(SpecialOutputs, InputsThatAreFifosOrSockets) {
  const std::string fifo = work_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketName = work_ / "socket";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketName.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketName.c_str());
  const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(bound);  // the name stays
  const std::string entity = work_.Write("e.ent", "<!ELEMENT e - - EMPTY>\n");
  const std::string catalog = work_.Write("e.cat", "PUBLIC \"-//T//ENTITIES E//EN\" \"" + entity + "\"\n");
  const std::string dtd = work_.Write("e.dtd", "<!ENTITY % e PUBLIC \"-//T//ENTITIES E//EN\">%e;\n");
  const std::string out = work_ / "out";
  const std::string catalogEvents = work_ / "e.evt", dtdText = work_ / "big.txt";
  ASSERT_EQ(Sh(Quoted(DTD2EVT_PATH) + " -c " + Quoted(catalog) + " " + Quoted(dtd) + " " + Quoted(catalogEvents)).Exit,
            0);
  ASSERT_EQ(Sh(inputs_.Evt2dtd(dtdText)).Exit, 0);
  const std::string sg2prs = Quoted(SG2PRS_PATH) + " ";
  const std::string memo = inputs_ / "memo.sgm", lgc = inputs_ / "memo.lgc", mapping = inputs_ / "memo.map";
  const std::string notLoaded = "status 36: LGC or mapping file not loaded, or no document instance\n";
  const struct {
    const char* Name;
    std::string SocketBytes;  // the file sent through the socket on standard input; empty for none
    std::string Command;
    int Exit;
    std::string Printed;
    std::string Output;  // the output's bytes; empty: no output is left
  } rows[] = {
      {"an LGC file that is a FIFO", "",
       sg2prs + Quoted(memo) + " " + Quoted(fifo) + " " + Quoted(mapping) + " " + Quoted(out), 1,
       "Error Loading LGC file: " + fifo + "\n\nis not an LGC file, or may be corrupted\n" + notLoaded, ""},
      {"a mapping file that is a FIFO", "",
       sg2prs + Quoted(memo) + " " + Quoted(lgc) + " " + Quoted(fifo) + " " + Quoted(out), 1,
       "Error Loading Mapping File: " + fifo + "\n\nis not a mapping file, or may be corrupted\n" + notLoaded, ""},
      {"a document from a socket", memo,
       sg2prs + "/dev/stdin " + Quoted(lgc) + " " + Quoted(mapping) + " " + Quoted(out), 0, "status 0: converted\n",
       Reference(Hosts()[0])},
      {"an LGC file from a socket", lgc, sg2prs + Quoted(memo) + " /dev/stdin " + Quoted(mapping) + " " + Quoted(out),
       1, "Error Loading LGC file: /dev/stdin\n\nis not an LGC file, or may be corrupted\n" + notLoaded, ""},
      {"a mapping file from a socket", mapping,
       sg2prs + Quoted(memo) + " " + Quoted(lgc) + " /dev/stdin " + Quoted(out), 1,
       "Error Loading Mapping File: /dev/stdin\n\nis not a mapping file, or may be corrupted\n" + notLoaded, ""},
      {"a DTD from a socket", inputs_ / "big.dtd",
       Quoted(DTD2EVT_PATH) + " -c " + Quoted(inputs_ / "empty.cat") + " /dev/stdin " + Quoted(out), 0, "",
       ReadWhole(inputs_ / "big.evt")},
      {"a catalog from a socket", catalog, Quoted(DTD2EVT_PATH) + " -c /dev/stdin " + Quoted(dtd) + " " + Quoted(out),
       0, "", ReadWhole(catalogEvents)},
      {"an event file from a socket", inputs_ / "big.evt", Quoted(EVT2DTD_PATH) + " /dev/stdin " + Quoted(out), 0, "",
       ReadWhole(dtdText)},
      {"a DTD that is a socket's name", "",
       Quoted(DTD2EVT_PATH) + " -c " + Quoted(inputs_ / "empty.cat") + " " + Quoted(socketName) + " " + Quoted(out), 1,
       "dtd2evt: cannot open " + socketName + "\n", ""},
      {"an event file that is a socket's name", "", Quoted(EVT2DTD_PATH) + " " + Quoted(socketName) + " " + Quoted(out),
       1, "evt2dtd: cannot open " + socketName + "\n", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto before = Files(work_.Path());
    const auto run = row.SocketBytes.empty() ? Sh(row.Command) : WithSocketInput(row.SocketBytes, row.Command);
    ASSERT_NE(run.Exit, 124) << "the run hung";
    EXPECT_EQ(run.Exit, row.Exit);
    EXPECT_EQ(run.Printed, row.Printed);
    EXPECT_EQ(std::filesystem::exists(out), !row.Output.empty());
    EXPECT_TRUE(ReadWhole(out) == row.Output) << "the output differs";
    std::filesystem::remove(out);
    EXPECT_TRUE(Files(work_.Path()) == before) << "a file was left beside the output";
  }
}

// A full temporary folder: the copy of a piped document, the mapping file's
// copy, the text held for a device, the table scratch file, dtd2evt's joined
// catalog and the events it holds for a file written in place each end the
// run with one message that names the folder and the reason; nothing is left
// in the folder.
TEST_F(SpecialOutputs, AFullTemporaryFolder) {
  const std::filesystem::path folder = work_.Path() / "tmp";
  SmallFileSystem small(folder, "size=256k");
  if (!small.Ready()) GTEST_SKIP() << small.Why();
  const std::string lgc = work_ / "cals.lgc", mapping = work_ / "cals.map";
  WriteCalsFiles(lgc, mapping);
  // A table of 2,000 rows: its row records pass the scratch file's block.
  std::string table = "<doc><informaltable><tgroup cols=4><tbody>";
  for (int row = 0; row < 2000; ++row) table += "<row><entry>a<entry>b<entry>c<entry>d";
  const std::string tableDocument = work_.Write("table.sgm", table + "</tbody></tgroup></informaltable></doc>");
  const std::string memo = Quoted(inputs_ / "memo.lgc") + " " + Quoted(inputs_ / "memo.map");
  const std::string tmpdir = "TMPDIR=" + Quoted(folder.string()) + " ";
  const std::string full = folder.string() + "\n\nThe disk drive is full\n";
  const struct {
    const char* Name;
    std::size_t Spare;  // bytes left free in the folder
    std::string Command;
    std::string Printed;
  } rows[] = {
      {"the mapping file's copy", 0,
       tmpdir + Quoted(SG2PRS_PATH) + " " + Quoted(inputs_ / "memo.sgm") + " " + memo + " " + Quoted(work_ / "out"),
       "Error Creating Temporary File: Cannot create a temporary file in " + full +
           "status 36: LGC or mapping file not loaded, or no document instance\n"},
      {"a piped document's copy", 0,
       "cat " + Word(inputs_ / "memo.sgm") + " | " + tmpdir + Quoted(SG2PRS_PATH) + " /dev/stdin " + memo + " " +
           Quoted(work_ / "out"),
       "Error Creating Temporary File: Cannot create a temporary file in " + full +
           "status 13: cannot open the document or create the output\n"},
      {"the text held for a device", 8192,
       tmpdir + Quoted(SG2PRS_PATH) + " " + Quoted(inputs_ / "memo.sgm") + " " + memo + " /dev/null",
       "Error Writing File: Cannot write a temporary file in " + full + "status 14: cannot write the output\n"},
      {"the table scratch file", 8192,
       tmpdir + Quoted(SG2PRS_PATH) + " " + Quoted(tableDocument) + " " + Quoted(lgc) + " " + Quoted(mapping) + " " +
           Quoted(work_ / "out"),
       "Error Writing File: Cannot write a temporary file in " + full + "status -1: table scratch file failed\n"},
      {"the joined catalog", 0,
       tmpdir + Quoted(DTD2EVT_PATH) + " -c " + Quoted(inputs_ / "empty.cat") + " -c " + Quoted(inputs_ / "empty.cat") +
           " " + Quoted(inputs_ / "big.dtd") + " " + Quoted(work_ / "out"),
       "dtd2evt: cannot write the joined catalog in " + folder.string() + ": No space left on device\n"},
      {"the events held for standard output's file", 0,
       tmpdir + Quoted(DTD2EVT_PATH) + " -c " + Quoted(inputs_ / "empty.cat") + " " + Quoted(inputs_ / "big.dtd") +
           " /dev/stdout >" + Word(work_ / "held"),
       "dtd2evt: the output /dev/stdout held in " + folder.string() + ": No space left on device\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    std::filesystem::remove(folder / "filler");
    small.Fill(row.Spare);
    const auto before = Files(folder);
    const auto run = Sh(row.Command);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Printed, row.Printed);
    EXPECT_TRUE(Files(folder) == before) << "a file was left in the temporary folder";
    EXPECT_FALSE(std::filesystem::exists(work_ / "out"));
  }
}

// A temporary folder that does not exist: each command names it, with the
// reason in its own words.
TEST_F(SpecialOutputs, AMissingTemporaryFolder) {
  const std::string missing = work_ / "missing";
  const std::string tmpdir = "TMPDIR=" + Quoted(missing) + " ";
  const std::string catalogs = " -c " + Quoted(inputs_ / "empty.cat") + " -c " + Quoted(inputs_ / "empty.cat") + " ";
  auto run = Sh(tmpdir + Quoted(SG2PRS_PATH) + " " + Quoted(inputs_ / "memo.sgm") + " " + Quoted(inputs_ / "memo.lgc") +
                " " + Quoted(inputs_ / "memo.map") + " " + Quoted(work_ / "out"));
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed, "Error Creating Temporary File: Cannot create a temporary file in " + missing +
                             "\n\nInvalid drive or path specified\n"
                             "status 36: LGC or mapping file not loaded, or no document instance\n");
  run = Sh(tmpdir + Quoted(DTD2EVT_PATH) + catalogs + Quoted(inputs_ / "big.dtd") + " " + Quoted(work_ / "out"));
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed, "dtd2evt: cannot write the joined catalog in " + missing + ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(work_ / "out"));
}

// Root replacing another user's file: the new file keeps that user as its
// owner, and the group and mode, so that the owner can still read it; a
// set-user-id or set-group-id bit is never given to the written text.
TEST_F(SpecialOutputs, AnotherUsersFileReplacedByRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const struct { mode_t Before, After; } modes[] = {{0600, 0600}, {04755, 0755}, {02750, 0750}};
  for (const Host& host : Hosts()) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(std::string(host.Name) + " over mode " + std::to_string(mode.Before));
      const std::string out = work_.Write("theirs", "earlier");
      ASSERT_EQ(::chown(out.c_str(), testing_support::kNobodyUser, testing_support::kNobodyGroup), 0);
      ASSERT_EQ(::chmod(out.c_str(), mode.Before), 0);
      const auto run = Sh((inputs_.*host.Line)(out));
      EXPECT_EQ(run.Exit, 0) << run.Printed;
      struct stat status;
      ASSERT_EQ(::stat(out.c_str(), &status), 0);
      EXPECT_EQ(status.st_uid, testing_support::kNobodyUser);
      EXPECT_EQ(status.st_gid, testing_support::kNobodyGroup);
      EXPECT_EQ(status.st_mode & 07777, mode.After);
      EXPECT_NE(ReadWhole(out), "earlier");
    }
  }
}

// The commands run as user nobody only where nobody reaches them: a build
// tree below a folder that others may not search (a home of mode 0700) is
// out of its reach, and the check is then not run.
constexpr const char* kOutOfReach = "the commands are out of reach of user nobody";

std::string UnlessOutOfReach(const std::function<std::string()>& check) {
  for (const char* command : {SG2PRS_PATH, DTD2EVT_PATH, EVT2DTD_PATH})
    if (::access(command, X_OK) != 0) return kOutOfReach;
  return check();
}

// A folder that takes no new file from its user still lets a file in it
// that the user may write be written, in place, after the same checks. The
// run goes as user nobody, since root may make files anywhere.
TEST_F(SpecialOutputs, AFolderThatRefusesNewFilesIsWrittenInPlace) {
  const std::filesystem::path locked = work_.Path() / "locked";
  std::filesystem::create_directory(locked);
  const std::string out = work_.Write("locked/out", "earlier");
  ::chmod(out.c_str(), 0666);
  ::chmod(locked.c_str(), 0555);
  for (const std::filesystem::path& reachable : {work_.Path(), inputs_.Path()}) ::chmod(reachable.c_str(), 0755);
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.Name);
    const std::string reference = Reference(host);
    const testing_support::UnprivilegedRun run = testing_support::RunUnprivileged([&] {
      return UnlessOutOfReach([&] {
        const auto inPlace = Sh((inputs_.*host.Line)(out));
        const auto refused = Sh((inputs_.*host.Line)((locked / "new").string()));
        return std::to_string(inPlace.Exit) + " " + inPlace.Printed + "; " + std::to_string(refused.Exit);
      });
    });
    if (!run.Result || *run.Result == kOutOfReach) {
      ::chmod(locked.c_str(), 0755);
      GTEST_SKIP() << (run.Result ? kOutOfReach : run.Why);
    }
    EXPECT_EQ(*run.Result, "0 " + std::string(host.Done) + "; 1");
    EXPECT_TRUE(ReadWhole(out) == reference) << "the file written in place differs";
    EXPECT_EQ(Files(locked).size(), 1u);
    std::filesystem::resize_file(out, 0);
  }
  ::chmod(locked.c_str(), 0755);
}

// The events for a file written in place are held until the run is kept: an
// entity of the run that is the output, in a folder that refuses new files,
// is refused as any input is and left as it is, and a failed run leaves the
// file it would have written as it was.
TEST_F(SpecialOutputs, AFileWrittenInPlaceIsWrittenOnlyWhenTheRunIsKept) {
  const std::filesystem::path locked = work_.Path() / "locked";
  std::filesystem::create_directory(locked);
  const std::string entity = work_.Write("locked/part.ent", "<!ELEMENT part - - EMPTY>\n");
  const std::string out = work_.Write("locked/out", "earlier");
  const std::string dtd = work_.Write("in.dtd", "<!ENTITY % part SYSTEM \"locked/part.ent\">%part;\n");
  const std::string broken = work_.Write("broken.dtd", "<!ELEMENT d - - (c,e|) >\n");
  for (const std::string& file : {entity, out}) ::chmod(file.c_str(), 0666);
  ::chmod(locked.c_str(), 0555);
  for (const std::filesystem::path& reachable : {work_.Path(), inputs_.Path()}) ::chmod(reachable.c_str(), 0755);
  const std::string dtd2evt = Quoted(DTD2EVT_PATH) + " -c " + Quoted(inputs_ / "empty.cat") + " ";
  const testing_support::UnprivilegedRun run = testing_support::RunUnprivileged([&] {
    return UnlessOutOfReach([&] {
      const auto overEntity = Sh(dtd2evt + Quoted(dtd) + " " + Quoted(entity));
      const auto failed = Sh(dtd2evt + Quoted(broken) + " " + Quoted(out));
      return std::to_string(overEntity.Exit) + " " + overEntity.Printed + std::to_string(failed.Exit);
    });
  });
  ::chmod(locked.c_str(), 0755);
  if (!run.Result || *run.Result == kOutOfReach) GTEST_SKIP() << (run.Result ? kOutOfReach : run.Why);
  EXPECT_EQ(*run.Result, "1 dtd2evt: " + entity + ": is the input " + entity + ", which is left as it is\n1");
  EXPECT_EQ(ReadWhole(entity), "<!ELEMENT part - - EMPTY>\n");
  EXPECT_EQ(ReadWhole(out), "earlier");
  EXPECT_EQ(Files(locked).size(), 2u);
}

}  // namespace
