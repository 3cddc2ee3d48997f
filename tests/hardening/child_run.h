// Runs a built compiler as a child process with what xaltest::run cannot
// give it: its standard input fed from a pipe (so a source can be a pipe, read
// as "/dev/stdin"), and a limit on the size of the files it writes. Standard
// output and error are pipes, which the file size limit does not touch.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.h"

namespace xalhard {

struct ChildOptions {
  const std::string* input = nullptr;    // fed to standard input; /dev/null when null
  rlim_t fileSizeLimit = RLIM_INFINITY;  // a write past it fails with EFBIG (SIGXFSZ ignored)
};

inline xaltest::RunResult runChild(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& folder, const ChildOptions& options = {}) {
  int outPipe[2];
  int errPipe[2];
  int inPipe[2] = {-1, -1};
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) std::abort();
  if (options.input != nullptr && ::pipe(inPipe) != 0) std::abort();

  // The feeder writes the input and ends; if the compiler stops reading early,
  // the feeder alone meets the broken pipe.
  pid_t feeder = -1;
  if (options.input != nullptr) {
    feeder = ::fork();
    if (feeder == 0) {
      ::close(inPipe[0]);
      for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
      const char* p = options.input->data();
      size_t left = options.input->size();
      while (left > 0) {
        const ssize_t n = ::write(inPipe[1], p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
      }
      ::_exit(0);
    }
  }

  const pid_t child = ::fork();
  if (child == 0) {
    const int in = options.input != nullptr ? inPipe[0] : ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (inPipe[1] >= 0) ::close(inPipe[1]);
    if (options.fileSizeLimit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
      const struct rlimit limit { options.fileSizeLimit, options.fileSizeLimit };
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (inPipe[0] >= 0) ::close(inPipe[0]);
  if (inPipe[1] >= 0) ::close(inPipe[1]);

  xaltest::RunResult result;
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  std::vector<char> chunk(65536);
  // A compiler that hangs is killed after a minute and shows as ended by SIGKILL.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool killed = false;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !killed) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    const int ready = ::poll(fds, 2, killed ? -1 : static_cast<int>(left.count()) + 1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, chunk.data(), chunk.size());
      if (n > 0) {
        sinks[i]->append(chunk.data(), static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (feeder > 0) {
    ::kill(feeder, SIGKILL);  // still blocked on a pipe nobody reads any more
    int ignored = 0;
    while (::waitpid(feeder, &ignored, 0) < 0 && errno == EINTR) {
    }
  }
  return result;
}

}  // namespace xalhard
