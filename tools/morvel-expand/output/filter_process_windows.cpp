// run_filter on Windows: CreateProcessW with pipes, the input written on a thread.
#ifdef _WIN32
#include <algorithm>
#include <thread>
#include <vector>

#include "tools/morvel-expand/input/utf8_path.hpp"
#include "tools/morvel-expand/output/filter_process.hpp"
#include "tools/morvel-expand/output/windows_api.hpp"

namespace morvel_expand {
namespace {

constexpr std::size_t kChunk = 1 << 16;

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
    command_line += quoted(path_from_utf8(argument).wstring());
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

}  // namespace morvel_expand
#endif
