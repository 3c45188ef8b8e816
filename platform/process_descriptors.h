// Names of /proc that stand for a descriptor of this process: /dev/stdin
// leads to /proc/self/fd/0, /dev/fd/1 to /proc/self/fd/1.
//
// The kernel opens such a name anew for a file, a pipe or a device, but
// refuses it for a socket ("No such device or address"), which has no file
// to open again. A reader handed the name of a socket of its own (standard
// input as sshd, inetd or socket activation give it) takes a copy of the
// descriptor instead.
#pragma once

#include <string>

namespace platform {

// Follows the symbolic links of `path`, as the kernel follows them, to the
// name of the file it stands for, or to a link of /proc that names an open
// file rather than a name (`open` is then set), which is kept as it is.
// Sets errno and fails on a loop or an unreadable link; a name that does not
// exist (a dangling link's target too) ends the walk with success.
bool FollowLinks(std::string& path, bool& open);

// The descriptor of this process that `link`, an entry of the process's
// folder of descriptors however reached (/proc/self/fd/1, /dev/fd/1,
// /proc/PID/fd/1), names, when that descriptor is open for writing
// (`forWriting`) or for reading; -1 for any other name. The link itself is
// looked at, not where other links lead.
int OwnDescriptorOf(const std::string& link, bool forWriting);

// A copy (close-on-exec) of the socket of this process that `path` names
// through its links, open for reading; -1 for any other name, with errno as
// it was.
int CopyNamedOwnSocket(const char* path);

}  // namespace platform
