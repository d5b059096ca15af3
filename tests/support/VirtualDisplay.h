#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vesktest {

// An X display server of our own (Xvfb) for window tests, started with
// -displayfd so it says when it is ready, and DISPLAY pointing at it while
// this object lives. Started() is false when no server could be started
// (Xvfb is not installed, or it failed), and Reason() says why.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (const char* display = std::getenv("DISPLAY")) previousDisplay_ = display;
    Start();
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (previousDisplay_) {
      setenv("DISPLAY", previousDisplay_->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Started() const { return pid_ > 0; }
  const std::string& Reason() const { return reason_; }

 private:
  void Start() {
    int ready[2];
    if (pipe(ready) != 0) {
      reason_ = "no pipe for the display server";
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // Xvfb writes its display number once it accepts clients; an exit
    // without one means it could not start.
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (pid < 0 || number.empty()) {
      if (pid > 0) waitpid(pid, nullptr, 0);
      reason_ = "no display server could be started (is Xvfb installed?)";
      return;
    }
    pid_ = pid;
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  pid_t pid_ = -1;
  std::string reason_;
  std::optional<std::string> previousDisplay_;
};

}  // namespace vesktest
