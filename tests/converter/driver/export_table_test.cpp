// SGMLToPressling over stubbed stages: per row the paths, the status, the
// messages in order and what the output file holds afterwards. An output
// takes its name only after a whole conversion: a failed one leaves an
// earlier file under that name as it was, and no file of its own anywhere.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "converter/driver/export.h"
#include "converter/engine/stream_buffer.h"
#include "converter/mapping/mapping_session.h"
#include "converter/session/status.h"
#include "platform/test_hooks.h"
#include "tests/converter/driver/driver_stubs.h"
#include "tests/support/unprivileged.h"

namespace platform {
// Messages as gtest shows them when a row fails.
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << "{" << message.Caption << ": " << message.Text << "}";
}
}  // namespace platform

namespace sg2prs::testing {
namespace {

using platform::Message;
using platform::MessageIcon;
using testing_support::ReadWhole;

// One row of the table. A path left as nullopt is passed as a null pointer. An Output of nullopt
// or empty makes Run check the default out.txt.
struct Case {
  std::optional<std::string> Document, Lgc, Mapping, Output;
  int Status = 0;
  std::vector<Message> Messages;
  std::optional<std::string> OutputBytes;  // nullopt: no output file afterwards
  // When false, Run does not install the stub, and the sink stays as the fixture left it.
  bool UseStubs = true;
  std::optional<std::string> Earlier;          // the output file's bytes before the run
  std::optional<std::string> TemporaryFolder;  // TMPDIR for the run
};

Message Exclamation(std::string caption, std::string text) {
  return {std::move(caption), std::move(text), MessageIcon::Exclamation};
}
Message LgcNotOpened(const std::string& path) {
  return {"Error Loading LGC file", "Cannot open LGC file\n\n" + path, MessageIcon::Stop};
}
Message DocumentNotOpened(const std::string& path, const std::string& reason) {
  return Exclamation("Error Opening SGML File", "Cannot open SGML file " + path + reason);
}
Message OutputNotCreated(const std::string& path, const std::string& reason) {
  return Exclamation("Error Creating Temporary File", "Cannot create temporary file " + path + reason);
}
Message MappingRefused(const std::string& text) { return {"Error Loading Mapping File", text, MessageIcon::Stop}; }

// Reason texts appended after a path; each starts with two line feeds that separate it from the
// path.
const std::string kNotFound = "\n\nFile not found";
const std::string kBadPath = "\n\nInvalid drive or path specified";
const std::string kDenied = "\n\nAccess denied; you don't have sufficient rights to access this file";
const std::string kInUse = "\n\nAccess denied; file may be in use by another process";
const std::string kFolder = "\n\nThe name is that of a folder, not of a file";
const std::string kTooLong = "\n\nThe file name, or the name of a folder in its path, is too long";
const std::string kLoop = "\n\nThe path passes too many symbolic links; they may form a loop";
const std::string kFull = "\n\nThe disk drive is full";

// Lets a row pass a null path for any of the four arguments.
const char* Pointer(const std::optional<std::string>& path) { return path ? path->c_str() : nullptr; }

class ExportTable : public DriverTest {
 protected:
  int pipeEnd_ = -1;  // a row's pipe, closed after its run
  // Only the scratch directory's own entries are listed, not those of its subdirectories; they are
  // compared before and after a run to catch stray or vanished files.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  // A good conversion's four paths over `bytes`.
  Case Good(const std::string& bytes) {
    // Status 0, no message, the output holding the same bytes as the document, and the stub
    // installed.
    return {Document(bytes), LgcFile(), MappingFile(), OutputPath(), 0, {}, bytes, true, {}, {}};
  }

  void Run(const std::string& name, const std::function<Case()>& make) {
    SCOPED_TRACE(name);
    // Each row starts from fresh stub answers, an empty scratch directory and no captured
    // messages.
    Stubs = StubState{};
    std::filesystem::remove_all(dir_.Path());
    std::filesystem::create_directory(dir_.Path());
    messages_.Clear();
    // Counters are taken before make, so anything the row's setup allocates also has to be
    // balanced by the end.
    const platform::HeapStats heaps = platform::GetHeapStats();
    const platform::FileStats files = platform::GetFileStats();
    const Case c = make();
    if (c.UseStubs) InstallStubs();
    // The path the checks read: the row's own output, or out.txt when the row passes none.
    const std::string output = c.Output && !c.Output->empty() ? *c.Output : OutputPath();
    // Written under the default name, which is also the output's name in most rows.
    if (c.Earlier) dir_.Write("out.txt", *c.Earlier);
    // Taken after the inputs and the earlier output exist, so any file the run adds or removes
    // shows up in the comparison at the end.
    std::set<std::string> names = Names();
    // TMPDIR is saved here and restored after the run, so one row's folder does not leak into the
    // next.
    const char* tmpdir = std::getenv("TMPDIR");
    const std::optional<std::string> savedTmpdir = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
    if (c.TemporaryFolder) ::setenv("TMPDIR", c.TemporaryFolder->c_str(), 1);
    const int status = SGMLToPressling(Pointer(c.Document), Pointer(c.Lgc), Pointer(c.Mapping), Pointer(c.Output));
    // Closed only after the run, because the document path reaches the pipe through this
    // descriptor.
    if (pipeEnd_ >= 0) ::close(std::exchange(pipeEnd_, -1));
    if (savedTmpdir)
      ::setenv("TMPDIR", savedTmpdir->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    // The faults a row armed in make are disarmed before the checks read any files.
    platform::SetWriteBudget(-1);
    platform::SetReadFault(nullptr, 0, 0);
    EXPECT_EQ(status, c.Status);
    EXPECT_EQ(messages_.Messages(), c.Messages);
    if (c.OutputBytes) {
      EXPECT_TRUE(std::filesystem::exists(output));
      EXPECT_EQ(ReadWhole(output), *c.OutputBytes);
      // Only an output inside the scratch directory joins the expected names; devices such as
      // /dev/full do not.
      if (std::filesystem::path(output).parent_path() == dir_.Path())
        names.insert(std::filesystem::path(output).filename().string());
    } else {
      // With no output expected, only the default name is checked for absence.
      EXPECT_FALSE(std::filesystem::exists(OutputPath()));
    }
    EXPECT_EQ(Names(), names) << "a file left beside the output, or an input gone";
    EXPECT_EQ(platform::GetHeapStats().LiveHeaps, heaps.LiveHeaps);
    EXPECT_EQ(platform::GetHeapStats().LiveBlocks, heaps.LiveBlocks);
    const platform::FileStats after = platform::GetFileStats();
    EXPECT_EQ(after.Opens - files.Opens, after.Closes - files.Closes);
    // The mapping session's table and the stream buffer must both be released, whatever the
    // outcome.
    EXPECT_EQ(Mapping.SessionTable, nullptr);
    EXPECT_EQ(CurrentStreamBuffer(), nullptr);
  }
};

TEST_F(ExportTable, LgcAndMappingRefusals) {
  // No LGC file to open is said as one that cannot be opened.
  Run("empty LGC path", [&] {
    Case c = Good("text");
    // An empty path gives the same message as a null one, ending in an empty path.
    c.Lgc = "";
    c.Status = 36;
    c.Messages = {LgcNotOpened("")};
    c.OutputBytes = {};
    return c;
  });
  Run("null LGC path", [&] {
    Case c = Good("text");
    c.Lgc = {};
    c.Status = 36;
    c.Messages = {LgcNotOpened("")};
    c.OutputBytes = {};
    return c;
  });
  Run("missing LGC file", [&] {
    Case c = Good("text");
    c.Lgc = dir_ / "missing.lgc";
    c.Status = 36;
    c.Messages = {LgcNotOpened(*c.Lgc)};
    c.OutputBytes = {};
    return c;
  });
  Run("LGC path is a directory", [&] {
    Case c = Good("text");
    c.Lgc = dir_.Path().string();
    c.Status = 36;
    c.Messages = {LgcNotOpened(*c.Lgc)};
    c.OutputBytes = {};
    return c;
  });
  Run("lower-case LGC path opened as given", [&] {
    Case c = Good("text");
    c.Lgc = LgcFile("lower.lgc");
    return c;
  });
  Run("LGC file refused by the loader", [&] {
    Case c = Good("text");
    // A four-byte file is refused by the loader with the corrupted-file text.
    c.Lgc = dir_.Write("short.lgc", "\xFFQTB");
    c.Status = 36;
    c.Messages = {
        {"Error Loading LGC file", *c.Lgc + "\n\nis not an LGC file, or may be corrupted", MessageIcon::Stop}};
    c.OutputBytes = {};
    return c;
  });
  Run("LGC file of the other word processor", [&] {
    Case c = Good("text");
    // An extra raw type record makes the loader name the file as one made for the other word
    // processor.
    Stubs.Lgc += "raw type 10\n";
    c.Lgc = LgcFile("foreign.lgc");
    c.Status = 36;
    c.Messages = {{"Error Loading LGC file",
                   *c.Lgc + "\n\nis an LGC file created for Orvane Scribwell.\n"
                            "Use Quillmark to create an LGC file with the correct format.",
                   MessageIcon::Stop}};
    c.OutputBytes = {};
    return c;
  });
  Run("missing mapping file", [&] {
    Case c = Good("text");
    c.Mapping = dir_ / "missing.map";
    c.Status = 36;
    c.OutputBytes = {};
    c.Messages = {MappingRefused("Cannot open mapping file " + *c.Mapping + kNotFound)};
    return c;
  });
  Run("null mapping path", [&] {
    Case c = Good("text");
    c.Mapping = {};
    c.Status = 36;
    c.OutputBytes = {};
    // With no path, the message goes straight from "file " to the reason.
    c.Messages = {MappingRefused("Cannot open mapping file " + kNotFound)};
    return c;
  });
  Run("not a mapping file", [&] {
    Case c = Good("text");
    c.Mapping = dir_.Write("text.map", "a text file, not a mapping file");
    c.Status = 36;
    c.OutputBytes = {};
    c.Messages = {MappingRefused(*c.Mapping + "\n\nis not a mapping file, or may be corrupted")};
    return c;
  });
  Run("mapping file of a later version", [&] {
    Case c = Good("text");
    std::string bytes = ReadWhole(*c.Mapping);
    // A later major version gets its own text instead of the corrupted-file one.
    bytes[10] = 3;  // the major version
    c.Mapping = dir_.Write("later.map", bytes);
    c.Status = 36;
    c.OutputBytes = {};
    c.Messages = {MappingRefused(*c.Mapping + "\n\nis a mapping file of a later version than this converter reads")};
    return c;
  });
  Run("mapping file cut inside its tables", [&] {
    Case c = Good("text");
    const std::string bytes = ReadWhole(*c.Mapping);
    // Dropping only the last byte is enough for the loader to refuse the file as corrupted.
    c.Mapping = dir_.Write("cut.map", bytes.substr(0, bytes.size() - 1));
    c.Status = 36;
    c.OutputBytes = {};
    c.Messages = {MappingRefused(*c.Mapping + "\n\nis not a mapping file, or may be corrupted")};
    return c;
  });
  Run("no temporary folder for the mapping file's copy", [&] {
    Case c = Good("text");
    // TMPDIR names a folder that does not exist, so the mapping file's copy cannot be made.
    c.TemporaryFolder = dir_ / "gone";
    c.Status = 36;
    c.OutputBytes = {};
    c.Messages = {Exclamation("Error Creating Temporary File",
                              "Cannot create a temporary file in " + *c.TemporaryFolder + kBadPath)};
    return c;
  });
  Run("a refused mapping file leaves an earlier output", [&] {
    Case c = Good("text");
    c.Mapping = dir_ / "missing.map";
    c.Earlier = "earlier";
    c.Status = 36;
    // The refusal happens before the output is touched, so its earlier bytes stay.
    c.OutputBytes = "earlier";
    c.Messages = {MappingRefused("Cannot open mapping file " + *c.Mapping + kNotFound)};
    return c;
  });
}

TEST_F(ExportTable, DocumentAndOutputFailures) {
  Run("missing document", [&] {
    Case c = Good("");
    c.Document = dir_ / "missing.sgm";
    // Status 13 covers both the document and the output failing to open.
    c.Status = 13;
    c.Messages = {DocumentNotOpened(*c.Document, kNotFound)};
    c.OutputBytes = {};
    return c;
  });
  Run("missing document, earlier output", [&] {
    Case c = Good("");
    c.Document = dir_ / "missing.sgm";
    c.Earlier = "earlier";
    c.Status = 13;
    c.Messages = {DocumentNotOpened(*c.Document, kNotFound)};
    c.OutputBytes = "earlier";
    return c;
  });
  Run("null document", [&] {
    Case c = Good("");
    c.Document = {};
    c.Status = 13;
    c.Messages = {DocumentNotOpened("", kNotFound)};
    c.OutputBytes = {};
    return c;
  });
  Run("document in a missing directory", [&] {
    Case c = Good("");
    c.Document = dir_ / "nodir/doc.sgm";
    c.Status = 13;
    c.Messages = {DocumentNotOpened(*c.Document, kBadPath)};
    c.OutputBytes = {};
    return c;
  });
  Run("document is a directory", [&] {
    Case c = Good("");
    c.Document = dir_.Path().string();
    c.Status = 13;
    c.Messages = {DocumentNotOpened(*c.Document, kFolder)};
    c.OutputBytes = {};
    return c;
  });
  Run("output is the document", [&] {
    Case c = Good("document text");
    // Writing the output over the document would destroy the input, so the run refuses with the
    // in-use reason and the document keeps its text.
    c.Output = c.Document;
    c.Status = 13;
    c.Messages = {OutputNotCreated(*c.Document, kInUse)};
    c.OutputBytes = "document text";
    return c;
  });
  Run("output is a hard link to the document", [&] {
    Case c = Good("document text");
    std::filesystem::create_hard_link(*c.Document, dir_ / "link.txt");
    c.Output = dir_ / "link.txt";
    c.Status = 13;
    c.Messages = {OutputNotCreated(*c.Output, kInUse)};
    c.OutputBytes = "document text";
    return c;
  });
  Run("output is a symbolic link to the document", [&] {
    Case c = Good("document text");
    std::filesystem::create_symlink(*c.Document, dir_ / "link.txt");
    c.Output = dir_ / "link.txt";
    c.Status = 13;
    c.Messages = {OutputNotCreated(*c.Output, kInUse)};
    c.OutputBytes = "document text";
    return c;
  });
  // The LGC and mapping files are guarded as the document is, through links
  // and "..": the output could only replace them with its tagged text.
  const struct {
    const char* Name;
    std::function<std::string(const Case&)> Output;
  } inputs[] = {
      {"output is the LGC file", [](const Case& c) { return *c.Lgc; }},
      {"output is the mapping file", [](const Case& c) { return *c.Mapping; }},
      {"output is a hard link to the LGC file",
       [&](const Case& c) {
         std::filesystem::create_hard_link(*c.Lgc, dir_ / "hard.lgc");
         return dir_ / "hard.lgc";
       }},
      {"output is a symbolic link to the mapping file",
       [&](const Case& c) {
         std::filesystem::create_symlink(*c.Mapping, dir_ / "soft.map");
         return dir_ / "soft.map";
       }},
      {"output reaches the LGC file through ..",
       [&](const Case& c) {
         std::filesystem::create_directory(dir_ / "sub");
         // "sub/../" resolves back to the scratch directory, so this path names the LGC file
         // itself.
         return dir_ / ("sub/../" + std::filesystem::path(*c.Lgc).filename().string());
       }},
  };
  for (const auto& input : inputs) {
    Run(input.Name, [&] {
      Case c = Good("document text");
      c.Output = input.Output(c);
      c.Status = 13;
      c.Messages = {OutputNotCreated(*c.Output, kInUse)};
      // Read before the run: the input must still hold these bytes afterwards.
      c.OutputBytes = ReadWhole(*c.Output);
      return c;
    });
  }
  Run("output in a missing directory", [&] {
    Case c = Good("text");
    c.Output = dir_ / "nodir/out.txt";
    c.Status = 13;
    c.Messages = {OutputNotCreated(*c.Output, kBadPath)};
    c.OutputBytes = {};
    return c;
  });
  Run("output is a directory", [&] {
    Case c = Good("text");
    c.Output = dir_.Path().string();
    c.Status = 13;
    c.Messages = {OutputNotCreated(*c.Output, kFolder)};
    c.OutputBytes = {};
    return c;
  });
  Run("output is a symbolic link to itself", [&] {
    Case c = Good("text");
    // A link pointing to itself can never be resolved, which gives the loop reason.
    std::filesystem::create_symlink(dir_ / "loop.txt", dir_ / "loop.txt");
    c.Output = dir_ / "loop.txt";
    c.Status = 13;
    c.Messages = {OutputNotCreated(*c.Output, kLoop)};
    c.OutputBytes = {};
    return c;
  });
  Run("null output", [&] {
    Case c = Good("text");
    c.Output = {};
    c.Status = 13;
    c.Messages = {OutputNotCreated("", kNotFound)};
    c.OutputBytes = {};
    return c;
  });
  Run("both fail, messages in order", [&] {
    Case c = Good("");
    c.Document = dir_ / "missing.sgm";
    c.Output = dir_ / "nodir/out.txt";
    c.Status = 13;
    // Both failures are reported, the document's first, before the run stops.
    c.Messages = {DocumentNotOpened(*c.Document, kNotFound), OutputNotCreated(*c.Output, kBadPath)};
    c.OutputBytes = {};
    return c;
  });
  Run("document read fails halfway", [&] {
    Case c = Good(std::string(5000, 'r'));
    // Reads of the document fail with EIO from byte 3000 of its 5000.
    platform::SetReadFault(c.Document->c_str(), 3000, EIO);
    c.Status = 13;
    // An error without a reason text of its own is said in the system's words.
    c.Messages = {DocumentNotOpened(*c.Document, "\n\n" + std::string(std::strerror(EIO)))};
    c.Earlier = "earlier";
    c.OutputBytes = "earlier";  // not the half that was written
    return c;
  });
}

// A document that its reader may not read, converted by a user without
// privileges (root would read it all the same): access denied, and no
// output.
TEST_F(ExportTable, ADocumentThatCannotBeRead) {
  InstallStubs();
  const std::string document = Document("text"), lgc = LgcFile(), mapping = MappingFile(), output = OutputPath();
  ::chmod(document.c_str(), 0);
  ::chmod(dir_.Path().c_str(), 0777);
  const testing_support::UnprivilegedRun run = testing_support::RunUnprivileged([&] {
    messages_.Clear();
    std::string result =
        std::to_string(SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str()));
    for (const Message& message : messages_.Messages()) result += "\n" + message.Caption + ": " + message.Text;
    return result;
  });
  // Skipped, with the helper's reason, where no unprivileged run can be made.
  if (!run.Result) GTEST_SKIP() << run.Why;
  const Message denied = DocumentNotOpened(document, kDenied);
  // The status comes first, then each message as "caption: text" on a line of its own.
  EXPECT_EQ(*run.Result, "13\n" + denied.Caption + ": " + denied.Text);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> inputs = {document, lgc, mapping};
  std::sort(inputs.begin(), inputs.end());
  // Exactly the three inputs remain: no output and no temporary file.
  EXPECT_EQ(left, inputs);
}

TEST_F(ExportTable, DocumentsWithoutInstance) {
  const Message kEmpty = Exclamation("SGML Input Error", "SGML Document is Empty!");
  Run("empty document", [&] {
    Case c = Good("");
    c.Status = 36;
    c.Messages = {kEmpty};
    c.OutputBytes = {};
    return c;
  });
  // A device or a pipe has no size: the byte after the prolog is asked for.
  Run("/dev/null as the document", [&] {
    Case c = Good("");
    c.Document = "/dev/null";
    c.Status = 36;
    c.Messages = {kEmpty};
    c.OutputBytes = {};
    return c;
  });
  Run("an empty pipe as the document", [&] {
    Case c = Good("");
    // Its writing end closed: every open of the pipe reads its end at once.
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    ::close(ends[1]);
    // Stored so that Run closes the read end only after the conversion.
    pipeEnd_ = ends[0];
    // The /proc/self/fd path opens the pipe through this process's own descriptor.
    c.Document = "/proc/self/fd/" + std::to_string(ends[0]);
    c.Status = 36;
    c.Messages = {kEmpty};
    c.OutputBytes = {};
    return c;
  });
  Run("an empty document leaves an earlier output", [&] {
    Case c = Good("");
    c.Earlier = "earlier";
    c.Status = 36;
    c.Messages = {kEmpty};
    c.OutputBytes = "earlier";
    return c;
  });
  Run("prolog only", [&] {
    Case c = Good("<!DOCTYPE d []>");
    c.Status = 36;
    // A document with a prolog and no instance gets the longer message pointing to importing the
    // DTD.
    c.Messages = {Exclamation("SGML Input Error",
                              "SGML Document is Empty!\n\nTo open a file containing only a Document\n"
                              "Type Definition (DTD), use Import Text.")};
    c.OutputBytes = {};
    return c;
  });
}

TEST_F(ExportTable, PrologOfTheWholeFile) {
  const Message kOnlyProlog = Exclamation("SGML Input Error",
                                          "SGML Document is Empty!\n\nTo open a file containing only a Document\n"
                                          "Type Definition (DTD), use Import Text.");
  Run("exactly a document type declaration", [&] {
    Case c = Good("<!DOCTYPE d SYSTEM>");
    c.Status = 36;
    // With no byte after the declaration, there is no instance, so the result is the same as for a
    // prolog only.
    c.Messages = {kOnlyProlog};
    c.OutputBytes = {};
    return c;
  });
  Run("a document type declaration and a line feed", [&] {
    Case c = Good("<!DOCTYPE d SYSTEM>\n");
    // The record end that ends the prolog's line is no data of the instance.
    c.OutputBytes = "";
    return c;
  });
  Run("a prolog that fails is converted as text", [&] {
    Case c = Good("<!DOCTYPE d [ <!LINKTYPE l d #IMPLIED> ]>x");
    // A failed prolog is converted as text: every '<' and '>' is doubled, so "<!DOCTYPE" becomes
    // "<<!DOCTYPE".
    c.OutputBytes = "<<!DOCTYPE d [ <<!LINKTYPE l d #IMPLIED>> ]>>x";
    return c;
  });
}

TEST_F(ExportTable, BytesThroughTheByteLayer) {
  Run("escapes and markup", [&] {
    Case c = Good("abc\xE9<>");
    // Byte 0xE9 (233) is above 127, so it is written as <@233>; the markup characters are doubled.
    c.OutputBytes = "abc<@233><<>>";
    return c;
  });
  std::string large(5000, '\0');
  // Cycles 'a' to 'z', so the output shows any byte that is lost or moved.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
  Run("5,000 bytes", [&] { return Good(large); });
  Run("a whole conversion replaces an earlier output", [&] {
    Case c = Good(large);
    c.Earlier = "earlier";
    return c;
  });
  Run("instance after the prolog", [&] {
    Case c = Good("<!DOCTYPE d>" + large);
    // The prolog is dropped; only the instance's bytes reach the output.
    c.OutputBytes = large;
    return c;
  });
  // The first failed write ends the run, in one message with the file and
  // the reason; an earlier output stays as it was.
  Run("output to a full device", [&] {
    Case c = Good("text");
    c.Output = "/dev/full";
    // Status 14 marks a failed write.
    c.Status = 14;
    c.Messages = {Exclamation("Error Writing File", "Cannot write file /dev/full" + kFull)};
    c.OutputBytes = {};
    return c;
  });
  Run("output on a full disk", [&] {
    Case c = Good(large);
    // The budget of 3000 bytes runs out partway through the 5000-byte output, and the earlier file
    // is left as it was.
    platform::SetWriteBudget(3000);
    c.Earlier = "earlier";
    c.Status = 14;
    c.Messages = {Exclamation("Error Writing File", "Cannot write file " + OutputPath() + kFull)};
    c.OutputBytes = "earlier";
    return c;
  });
  // A device's text is held in the temporary folder until the end: a full
  // folder is named as such.
  Run("text for a device in a full temporary folder", [&] {
    Case c = Good(large);
    c.Output = "/dev/null";
    // Here the same budget is hit by the temporary file that holds the text meant for /dev/null.
    platform::SetWriteBudget(3000);
    c.Status = 14;
    c.Messages = {Exclamation("Error Writing File",
                              "Cannot write a temporary file in " + platform::TemporaryDirectory() + kFull)};
    c.OutputBytes = {};
    return c;
  });
  // A document from a pipe is read once, into a copy that the conversion
  // reads as often as it needs: the same output as from a file.
  Run("a document from a pipe", [&] {
    Case c = Good("");
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    const std::string bytes = "<!DOCTYPE d>" + large;
    // Everything is written, and the writing end closed, before the run, so the converter reads up
    // to the end.
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    pipeEnd_ = ends[0];
    c.Document = "/proc/self/fd/" + std::to_string(ends[0]);
    c.OutputBytes = large;
    return c;
  });
  Run("paths with format characters and bytes of no encoding", [&] {
    Case c = Good("text");
    // Percent signs and a byte of no encoding in the paths must reach the files and the output as
    // given.
    c.Document = dir_.Write("%s%n\xE9.sgm", "text");
    c.Output = dir_ / "%s%n\xE9.txt";
    return c;
  });
  Run("4,000-character paths", [&] {
    std::filesystem::path deep = dir_.Path();
    while (deep.string().size() < 3800) deep /= std::string(200, 'd');
    std::filesystem::create_directories(deep);
    Case c = Good("text");
    // Minus 5 for the separator and ".sgm", so the document's path is exactly 4000 characters
    // long.
    const std::string stem = (deep / std::string(4000 - deep.string().size() - 5, 'f')).string();
    c.Document = stem + ".sgm";
    // Replaces the document that Good wrote, so the output holds "long".
    std::ofstream(*c.Document) << "long";
    c.Output = stem + ".out";
    c.OutputBytes = "long";
    EXPECT_EQ(c.Document->size(), 4000u);
    return c;
  });
  Run("missing document with a 4,000-character path", [&] {
    Case c = Good("");
    // Minus 1 for the separator: a single 4000-character path ending in one over-long name, which
    // gives the too-long reason.
    c.Document = dir_ / std::string(4000 - dir_.Path().string().size() - 1, 'm');
    c.Status = 13;
    c.Messages = {DocumentNotOpened(*c.Document, kTooLong)};
    c.OutputBytes = {};
    return c;
  });
}

TEST_F(ExportTable, StatusesFromTheStages) {
  Run("the output stage overflows", [&] {
    Case c = Good(std::string(100, 'x'));
    // Every element event answers with a nesting overflow; the run ends with 43, shows no message
    // and leaves the earlier output as it was.
    Stubs.StopStatus = kNestingOverflow;
    c.Earlier = "earlier";
    c.Status = 43;
    c.OutputBytes = "earlier";
    return c;
  });
  Run("closing the output elements fails with all bits set", [&] {
    Case c = Good("text");
    Stubs.CloseStatus = kScratchFileFailed;
    // This status comes back as -1, the value with all bits set.
    c.Status = -1;
    c.OutputBytes = {};
    return c;
  });
  Run("closing the output elements fails", [&] {
    Case c = Good("text");
    Stubs.CloseStatus = kTableEventRefused;
    // A refused table event at closing ends the run with 41 and leaves no output.
    c.Status = 41;
    c.OutputBytes = {};
    return c;
  });
}

}  // namespace
}  // namespace sg2prs::testing
