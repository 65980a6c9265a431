// run_filter on POSIX systems: posix_spawn with pipes, and poll to write and read at once.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "tools/morvel-expand/output/filter_process.hpp"

extern char** environ;

namespace morvel_expand {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// Closes a descriptor once, when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  void set(int fd) { fd_ = fd; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A pipe whose ends the child does not inherit unless they are given to it.
bool open_pipe(Descriptor& read_end, Descriptor& write_end) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  read_end.set(ends[0]);
  write_end.set(ends[1]);
  return fcntl(ends[0], F_SETFD, FD_CLOEXEC) == 0 && fcntl(ends[1], F_SETFD, FD_CLOEXEC) == 0;
}

// Starts `program` with the pipes' ends as its standard input and output, standard error
// going to /dev/null and SIGPIPE at its default, whatever this process does with it.
bool spawn(const std::filesystem::path& program, std::span<const std::string_view> arguments,
           int input, int output, pid_t& pid) {
  std::vector<std::string> owned{program.string()};
  for (const std::string_view argument : arguments) owned.emplace_back(argument);
  std::vector<char*> argv;
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int failed =
      posix_spawn(&pid, owned[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return failed == 0;
}

// Writes `input` to `to_child` and reads `from_child` to its end, whichever is ready, so
// that neither side waits for the other forever; false when the child stopped reading
// before the end of the input or the output could not be read.
bool exchange(Descriptor& to_child, Descriptor& from_child, std::string_view input,
              std::string& output) {
  // A child that closes its input makes a write fail with EPIPE instead of ending this
  // process with SIGPIPE.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  fcntl(to_child.get(), F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  bool ok = true;
  if (input.empty()) to_child.close();
  std::vector<char> buffer(kChunk);
  while (true) {
    pollfd ready[2] = {{from_child.get(), POLLIN, 0}, {to_child.get(), POLLOUT, 0}};
    if (poll(ready, to_child.get() >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (to_child.get() >= 0 && ready[1].revents != 0) {
      const ssize_t count =
          write(to_child.get(), input.data() + written, std::min(kChunk, input.size() - written));
      if (count > 0) written += static_cast<std::size_t>(count);
      if (count < 0 && errno != EAGAIN && errno != EINTR) {
        ok = false;
        to_child.close();
      } else if (written == input.size()) {
        to_child.close();
      }
    }
    if (ready[0].revents != 0) {
      const ssize_t count = read(from_child.get(), buffer.data(), buffer.size());
      if (count == 0) break;
      if (count > 0) {
        output.append(buffer.data(), static_cast<std::size_t>(count));
      } else if (errno != EINTR) {
        ok = false;
        break;
      }
    }
  }
  to_child.close();
  from_child.close();
  sigaction(SIGPIPE, &previous, nullptr);
  return ok && written == input.size();
}

}  // namespace

std::optional<std::string> run_filter(const std::filesystem::path& program,
                                      std::span<const std::string_view> arguments,
                                      std::string_view input) {
  Descriptor child_input, to_child, from_child, child_output;
  if (!open_pipe(child_input, to_child) || !open_pipe(from_child, child_output)) {
    return std::nullopt;
  }
  pid_t pid = 0;
  if (!spawn(program, arguments, child_input.get(), child_output.get(), pid)) return std::nullopt;
  child_input.close();
  child_output.close();
  std::string output;
  const bool exchanged = exchange(to_child, from_child, input, output);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!exchanged || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace morvel_expand
#endif
