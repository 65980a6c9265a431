#include "tools/morvel-expand/filter_process.hpp"

#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <thread>

#include "tools/morvel-expand/windows_api.hpp"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;
#endif

namespace morvel_expand {
namespace {

constexpr std::size_t kChunk = 1 << 16;

#ifdef _WIN32

// `argument` quoted so that the child's C runtime reads it back as it is.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal except before a quote, which they and the quote escape.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    out.push_back(c);
    backslashes = 0;
  }
  out.append(2 * backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

// Closes a handle once, when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  HANDLE* out() { return &handle_; }
  HANDLE get() const { return handle_; }
  void close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

std::optional<std::string> run_filter(const std::filesystem::path& program,
                                      std::span<const std::string_view> arguments,
                                      std::string_view input) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle child_input, to_child, from_child, child_output;
  if (!CreatePipe(child_input.out(), to_child.out(), &inherited, 0) ||
      !CreatePipe(from_child.out(), child_output.out(), &inherited, 0) ||
      !SetHandleInformation(to_child.get(), HANDLE_FLAG_INHERIT, 0) ||
      !SetHandleInformation(from_child.get(), HANDLE_FLAG_INHERIT, 0)) {
    return std::nullopt;
  }
  Handle discarded;
  *discarded.out() =
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);

  std::wstring command_line = quoted(program.wstring());
  for (const std::string_view argument : arguments) {
    command_line += L' ';
    command_line += quoted(std::filesystem::path(argument).wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input.get();
  startup.hStdOutput = child_output.get();
  startup.hStdError = discarded.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
    return std::nullopt;
  }
  CloseHandle(process.hThread);
  child_input.close();
  child_output.close();
  discarded.close();

  // A pipe holds little: the input is written on a thread of its own while this one reads,
  // so that neither side waits for the other forever.
  bool all_written = true;
  std::thread writer([&] {
    for (std::size_t written = 0; written < input.size();) {
      DWORD count = 0;
      const DWORD chunk = static_cast<DWORD>(std::min(kChunk, input.size() - written));
      if (!WriteFile(to_child.get(), input.data() + written, chunk, &count, nullptr)) {
        all_written = false;
        break;
      }
      written += count;
    }
    to_child.close();
  });
  std::string output;
  std::vector<char> buffer(kChunk);
  DWORD count = 0;
  while (ReadFile(from_child.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                  nullptr) &&
         count > 0) {
    output.append(buffer.data(), count);
  }
  writer.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  if (!all_written || status != 0) return std::nullopt;
  return output;
}

#else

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

#endif

}  // namespace morvel_expand
