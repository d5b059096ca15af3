#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace vesktest {

// Runs `body` in a forked child and returns its exit code (128 + the signal
// when it was killed). The child leaves with _exit, skipping exit-time work:
// window tests run this way, since the system's display libraries keep
// memory to the end that a leak check at exit would count against the test.
inline int RunInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 1;
    try {
      code = body();
    } catch (const std::exception&) {
      code = 3;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vesktest
