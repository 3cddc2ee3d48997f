// Child processes for the end-to-end tests: fork, set up the child's
// descriptors and limits, exec, and collect its output until it ends.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

// Runs a program as a child process and returns its output, how it ended and its peak memory. The
// argument and environment arrays are built before forking, and up to two processes are started: a
// feeder that writes the input, and the program itself. The parent reads both outputs until they
// close and only then waits for the child, since a child blocked on a full pipe would never end.
extern char** environ;

namespace xaltest {

namespace {

// The test's environment with `extra` entries added or replacing those of the same name.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> all;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extra) {
      const size_t name = x.find('=');
      // The comparison includes the equals sign, so an extra PATH= replaces PATH= but not PATHS=.
      replaced = replaced || entry.compare(0, name + 1, x, 0, name + 1) == 0;
    }
    if (!replaced) all.push_back(entry);
  }
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

// The pointers lead into the strings given, which must stay alive and unchanged until exec. The
// closing null is what execve needs to find the end.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Writes `input` to `fd` and ends; if the child stops reading early, the
// feeder alone meets the broken pipe.
[[noreturn]] void feed(int fd, const std::string& input) {
  const char* p = input.data();
  size_t left = input.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::_exit(0);
}

struct Pipes {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int in[2] = {-1, -1};
};

// Leaves through _exit on failure, so the test's exit handlers and buffered output do not run a
// second time in the child. Status 127 means that the input, the folder or the exec failed, 126
// the size limit.
[[noreturn]] void becomeChild(const Pipes& p, const std::string& folder, const ChildOptions& options, char* const* argv,
                              char* const* envp) {
  const int in = options.input != nullptr ? p.in[0] : ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(p.out[1], 1);
  ::dup2(p.err[1], 2);
  // The child must drop its own write end of the input pipe, or its standard input would never
  // reach the end. Descriptors 0 to 2 are the ones just set up, and -1 marks a pipe not made.
  for (int fd : {p.out[0], p.out[1], p.err[0], p.err[1], p.in[0], p.in[1], in}) {
    if (fd > 2) ::close(fd);
  }
  // With the signal ignored, a write past the limit fails with EFBIG instead of killing the
  // program.
  if (options.fileSizeLimit != RLIM_INFINITY) {
    std::signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
    const struct rlimit limit { options.fileSizeLimit, options.fileSizeLimit };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// Reads standard output and error until both close, killing the child at the deadline.
void collect(pid_t child, int outFd, int errFd, int timeoutSeconds, RunResult* result) {
  struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result->out, &result->err};
  int open = 2;
  std::vector<char> chunk(65536);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool killed = false;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !killed) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    // Whole milliseconds are cut down, so one is added to reach the deadline: 5.7 ms left counts
    // as 5 and waits 6. After the kill there is no time limit, and what is still in the pipes is
    // read.
    const int ready = ::poll(fds, 2, killed ? -1 : static_cast<int>(left.count()) + 1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, as a closed pipe may report a hang-up without POLLIN. A
      // descriptor set to -1 is passed over by poll.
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
}

void reap(pid_t child, RunResult* result) {
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child, where getrusage would mix in earlier children.
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result->peakKilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) result->exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result->signal = WTERMSIG(status);
}

}  // namespace

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
              const ChildOptions& options) {
  std::vector<std::string> argvTexts{program};
  argvTexts.insert(argvTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts = childEnvironment(options.environment);
  const std::vector<char*> argv = pointersTo(argvTexts);
  const std::vector<char*> envp = pointersTo(envTexts);

  Pipes p;
  if (::pipe(p.out) != 0 || ::pipe(p.err) != 0) std::abort();
  if (options.input != nullptr && ::pipe(p.in) != 0) std::abort();
  // Input goes through a process of its own: a parent writing it could block on a full pipe while
  // the child blocks on output nobody reads.
  pid_t feeder = -1;
  if (options.input != nullptr) {
    feeder = ::fork();
    if (feeder == 0) {
      for (int fd : {p.in[0], p.out[0], p.out[1], p.err[0], p.err[1]}) ::close(fd);
      feed(p.in[1], *options.input);
    }
  }
  const pid_t child = ::fork();
  if (child == 0) becomeChild(p, folder, options, argv.data(), envp.data());
  // The parent's write ends must go before reading starts, or the outputs would never show their
  // end.
  for (int fd : {p.out[1], p.err[1], p.in[0], p.in[1]}) {
    if (fd >= 0) ::close(fd);
  }
  RunResult result;
  collect(child, p.out[0], p.err[0], options.timeoutSeconds, &result);
  reap(child, &result);
  if (feeder > 0) {
    ::kill(feeder, SIGKILL);  // still blocked on a pipe nobody reads any more
    int ignored = 0;
    while (::waitpid(feeder, &ignored, 0) < 0 && errno == EINTR) {
    }
  }
  return result;
}

std::string tool(const std::string& name) { return std::string(XAL_BIN_DIR) + "/" + name; }

}  // namespace xaltest
