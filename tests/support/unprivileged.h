// Runs a check as a user without privileges, for the tests of files that
// cannot be read: root reads a file of mode 000 all the same, and CI runs
// as root. Outside root the check runs in this process; as root it runs in
// a child process that has become user nobody, and its result, a text,
// comes back through a pipe. The files it uses must be within reach of
// nobody (a directory of mode 0755, or 0777 where it writes).
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

struct UnprivilegedRun {
  std::optional<std::string> Result;  // nullopt: the check could not be run
  std::string Why;                    // then, why not
};

inline UnprivilegedRun RunUnprivileged(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return {check(), ""};
  int ends[2];
  if (::pipe(ends) != 0) return {std::nullopt, "no pipe"};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return {std::nullopt, "no child process"};
  }
  if (child == 0) {
    ::close(ends[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobodyUser) != 0 || ::geteuid() == 0)
      ::_exit(3);
    const std::string result = check();
    for (std::size_t written = 0; written < result.size();) {
      const ssize_t n = ::write(ends[1], result.data() + written, result.size() - written);
      if (n <= 0) ::_exit(4);
      written += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no destructors, no exit handlers: they belong to the parent
  }
  ::close(ends[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {std::nullopt, "the child process failed"};
  if (WEXITSTATUS(status) == 3) return {std::nullopt, "this machine does not let root become user nobody"};
  if (WEXITSTATUS(status) != 0) return {std::nullopt, "the child process could not report its result"};
  return {result, ""};
}

}  // namespace testing_support
