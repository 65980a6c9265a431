/*
 * Finds a program by walking the PATH entries in order and returning the first regular file that
 * passes the platform's executability test.
 */
#include "tools/morvel-expand/output/program_search.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <wchar.h>
#else
#include <unistd.h>
#endif

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

// `PATH` in the system's own encoding, and the character between its directories.
#ifdef _WIN32
const wchar_t* path_variable() { return _wgetenv(L"PATH"); }
constexpr wchar_t kPathSeparator = L';';
constexpr std::string_view kExecutableSuffix = ".exe";
bool is_executable(const fs::path&) { return true; }
#else
const char* path_variable() { return std::getenv("PATH"); }
constexpr char kPathSeparator = ':';
constexpr std::string_view kExecutableSuffix;
bool is_executable(const fs::path& file) { return access(file.c_str(), X_OK) == 0; }
#endif

}  // namespace

std::optional<fs::path> find_program(std::string_view name) {
  const auto* variable = path_variable();
  if (variable == nullptr) return std::nullopt;
  const fs::path::string_type directories = variable;
  const std::string file_name = std::string(name) + std::string(kExecutableSuffix);
  std::size_t begin = 0;
  // For "/a:/b" (size 5), begin goes 0, 3, 6: the last entry ends at size(), so begin passes it
  // and the loop stops.
  while (begin <= directories.size()) {
    std::size_t end = directories.find(kPathSeparator, begin);
    if (end == fs::path::string_type::npos) end = directories.size();
    const fs::path directory(directories.substr(begin, end - begin));
    begin = end + 1;
    // Empty entries, as from a doubled or trailing separator, are not absolute and are skipped
    // here too.
    if (!directory.is_absolute()) continue;
    const fs::path candidate = directory / file_name;
    // With an error code, an entry that is missing or cannot be examined counts as no match
    // instead of throwing.
    std::error_code error;
    if (fs::is_regular_file(candidate, error) && is_executable(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace morvel_expand
