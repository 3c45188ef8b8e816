// A child process that a test signals at a known point of its work: the
// child's work reaches the point (a test hook's trap), says so through
// Stopped(), and the test then sends the signal. Nothing waits for a time:
// the test waits for the child's word, the child for the signal.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace signalled_child {
inline int sayPipe = -1;  // the child's end of the pipe that carries its word
}

// In the child, at the point: tells the test.
inline void Stopped() {
  const char word = 's';
  if (::write(signalled_child::sayPipe, &word, 1) != 1) ::_exit(3);
}

// In the child, after Stopped() with `signal` held off: returns once the
// signal has come (it is pending); ends the child if it never comes.
inline void AwaitHeldSignal(int signal) {
  for (int tries = 0; tries < 10000; ++tries) {
    sigset_t pending;
    if (::sigpending(&pending) == 0 && sigismember(&pending, signal) == 1) return;
    ::usleep(1000);
  }
  ::_exit(5);
}

struct ChildEnd {
  bool Stopped = false;  // the child said it reached the point
  int Status = 0;        // as waitpid gives it
};

// Runs `work` in a child process and sends it `signal` once it has said
// Stopped(); a child that never says so is waited for as it ends (its work
// returning ends it with exit status 4).
template <typename Work>
ChildEnd RunSignalledAtAPoint(int signal, Work work) {
  ChildEnd end;
  int ends[2];
  if (::pipe(ends) != 0) return end;
  const pid_t child = ::fork();
  if (child < 0) return end;
  if (child == 0) {
    ::close(ends[0]);
    signalled_child::sayPipe = ends[1];
    work();
    ::_exit(4);
  }
  ::close(ends[1]);
  char word = 0;
  end.Stopped = ::read(ends[0], &word, 1) == 1;
  ::close(ends[0]);
  if (end.Stopped) ::kill(child, signal);
  ::waitpid(child, &end.Status, 0);
  return end;
}

}  // namespace testing_support
