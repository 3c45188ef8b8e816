// The document and the output file of a conversion: opening and creating
// them with their messages, and closing them with everything the byte layer
// and the table state hold.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "converter/session/status.h"
#include "platform/error_codes.h"
#include "platform/file.h"

namespace sg2prs {

// The name under which the conversion reads `document`, into `reading`. A
// conversion reads its document more than once (the prolog pass, the
// instance, each table twice), so a document that gives its bytes only once
// (a pipe, a FIFO, a terminal) is read once, whole, into a temporary file
// without a name, and the conversion reads that: what a pipe gives converts
// as the same bytes from a file would. Any other document is read as it is
// named. 0; kFileNotOpened after the message when the copy cannot be made.
Status PrepareDocument(const char* document, std::string& reading);

// The opened document, or the invalid handle after its message was shown,
// which names the document `shownAs` (`path` when null).
platform::FileHandle OpenSgmlInput(const char* path, const char* shownAs = nullptr);
// The output, created as a new file beside `path` that takes the name only
// when FinishOutputFile keeps it, so that an earlier file under the name
// outlives a failed or killed conversion. An output written in place (a
// device, a pipe, a file in a folder that takes no new file) gets its text
// only then, held until then in a temporary file. `inputs` are the
// conversion's files: a path that names one of them (through any link) is
// refused as a sharing violation. The invalid handle after its message was
// shown.
platform::FileHandle CreateOutputFile(const char* path, std::span<const platform::FileIdentity> inputs);
// Ends the output created last: `keep` gives it its name (or writes the
// held text in place), else it goes and an earlier file stays. After the
// message: kFileNotOpened when the name cannot be given, kShortWrite when
// the held text cannot be written.
Status FinishOutputFile(const char* path, bool keep);
// The message for a conversion that ended with kShortWrite: the output's
// name, or the temporary folder of the text held for it, with the reason
// of the failed write.
void ShowOutputWriteError(const char* path);

// The ids of the driver's message texts.
inline constexpr std::uint32_t kInputErrorCaption = 200;          // "SGML Input Error"
inline constexpr std::uint32_t kEmptyDocumentText = 201;          // an empty file
inline constexpr std::uint32_t kPrologOnlyText = 202;             // a file that holds only a prolog
inline constexpr std::uint32_t kOpenErrorCaption = 400;           // "Error Opening SGML File"
inline constexpr std::uint32_t kCannotOpenDocumentText = 401;     // "Cannot open SGML file %s%s"
inline constexpr std::uint32_t kCreateErrorCaption = 500;         // "Error Creating Temporary File"
inline constexpr std::uint32_t kCannotCreateText = 501;           // "Cannot create temporary file %s%s"
inline constexpr std::uint32_t kCannotCreateTemporaryText = 502;  // "... a temporary file in %s%s"
inline constexpr std::uint32_t kWriteErrorCaption = 503;          // "Error Writing File"
inline constexpr std::uint32_t kCannotWriteText = 504;            // "Cannot write file %s%s"
inline constexpr std::uint32_t kCannotWriteTemporaryText = 505;   // "... a temporary file in %s%s"

// Shows caption `captionId` and the text `formatId` filled with the path and
// the reason for `error`.
void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId);

// Closes the document and the output; a pending output goes, and so does
// the document's copy.
void CloseDocumentFiles();
// Closes the files and releases the table state, the prolog's parameter
// entities and the I/O buffers.
void CloseConversion();

}  // namespace sg2prs
