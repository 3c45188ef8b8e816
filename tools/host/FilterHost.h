#pragma once
// The host loop of the filter libraries: one run of a parser library (the
// DTD parser, the DTD writer, or a test's own) over the environment and the
// entity manager, all three loaded through FilterLibrary.
//
// A run, in order:
// 1. the environment's global context goes to vxSetEManEnv before any stream
//    exists, and to the parser's vxOpen;
// 2. StartParse is written into the record at the head of the instance, and
//    vxParse is called until it returns ParseDone or the step limit is spent;
// 3. each code is answered:
//    - OpenMainInput and OpenMainOutput with vxCreateStdIn and vxCreateStdOut
//      on the settings' paths and options; OpenEntity with vxCreateInput on
//      its public and system identifiers and the entity options. A relative
//      system identifier that gives no stream as it is asked for is tried
//      again relative to the directory of the input being read when the
//      request came. An open answers StreamOpened (kind, handle, and for an
//      input its name, kept until that stream closes); a stream that cannot
//      be made is reported ("cannot open ...") and answered with NoEvent;
//      the file of each input opened is noted in the result;
//    - ReadText and ReadRecord with vxRead on the stream in Args[0], the
//      instance itself as the record; a message record in the reply (the
//      binary reader's answer to a foreign file) is reported before the
//      parser sees it; a 0 result is reported, and a request left unanswered
//      (no such input) becomes NoEvent;
//    - a code whose Tag is not 0 with vxWrite on the output the Tag names; a
//      0 result is reported, with the output's name and the system's reason,
//      and ends the run (outputFailed): the parser is driven no further;
//    - CloseInput with vxCloseInput; CloseOutput first with EndOfData written
//      to that output through a record of the host's own (which stores the
//      binary file's last record and flushes a text file; a 0 result is
//      reported and ends the run as any failed write), then vxCloseOutput;
//      CloseOutput of a stream that is no open output does nothing;
//    - a message with its code and text reported;
//    after a close or a message the record's Code is set to NoEvent;
// 4. at the end every stream still open is closed, the instance goes to
//    vxClose, the environment is detached and the context released.
//
// Reports go to the result (and to the sink, when one is given) as they
// happen; nothing is printed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

struct HostMessage {
  // The message code (FatalErrorMessage, ErrorMessage, WarningMessage), or 0
  // for the host's own report of something it could not do.
  std::uint16_t code = 0;
  std::string text;  // narrowed to its low bytes
  // True for a message the input stream put in the record (read by vxRead,
  // before the parser saw it); false for the parser's and the host's own.
  bool fromInput = false;
  // The records vxRead had delivered when the message came, from 1.
  std::uint64_t recordsRead = 0;
  // The code the parser found in the record in the step that gave the
  // message: the record it answers (for a writer, the event just read).
  std::uint16_t given = 0;
  // The parser's Args[1] beside the text (what a parser adds to a message,
  // such as its location); valid only while the sink runs. 0 for the host's
  // own reports and the input's messages.
  std::uintptr_t detail = 0;
};

struct FilterHostSettings {
  std::string environmentLibrary;    // libvxtsenv.so
  std::string entityManagerLibrary;  // libvxeman.so
  std::string parserLibrary;         // exports vxOpen, vxParse, vxClose

  std::string inputPath;  // answers OpenMainInput
  std::string inputOptions;
  std::string outputPath;  // answers OpenMainOutput
  // The output's name in reports, when outputPath is a name of its own (a
  // pending output's); empty: outputPath.
  std::string outputName;
  std::string outputOptions;
  std::string entityOptions;  // for OpenEntity: "-I catalog" and the stream kind
  // For a parser that takes an empty entity in place of one that cannot be
  // opened: such an entity is answered StreamOpened with handle 0 and the
  // entity's name, not NoEvent.
  bool answerUnopenedEntities = false;
  // A relative system identifier is tried relative to the input being read
  // before it is tried as given.
  bool relativeToReadingFirst = false;
  // Events the output is known not to store (the binary event file has no
  // record for them): a write of one that fails is not reported, only
  // counted.
  std::vector<std::uint16_t> unstoredCodes;

  std::uint64_t stepLimit = 10'000'000;          // vxParse calls before a run is given up
  std::function<void(const HostMessage&)> sink;  // optional
};

// The reports a result holds; the sink is given every one.
inline constexpr std::size_t kKeptMessages = 10'000;

struct FilterHostResult {
  bool loaded = false;                // the three libraries and the instance were had
  bool completed = false;             // the parser reported ParseDone
  std::vector<std::uint16_t> codes;   // each code vxParse returned, in order
  std::vector<HostMessage> messages;  // the first kKeptMessages reports, in order
  std::uint64_t messagesNotKept = 0;  // the reports after those
  // The host's own reports alone (code 0 in messages).
  std::vector<std::string> failures;
  // The file of every input stream opened (the main input and each entity),
  // as the stream names it, in order: what an output must not replace.
  std::vector<std::string> inputsRead;
  // The main output was opened, took every write (but those of unstored
  // codes) and its close stored the end of the data.
  bool outputWhole = false;
  // Of the failures, the entities answered as empty (answerUnopenedEntities).
  std::size_t unopenedEntities = 0;
  // Writes of unstoredCodes events that the output refused.
  std::uint64_t unstoredWrites = 0;
  // A write to an output failed, which ended the run (completed is false):
  // the last report says which output and why.
  bool outputFailed = false;
};

FilterHostResult RunFilterHost(const FilterHostSettings& settings);

}  // namespace vx
