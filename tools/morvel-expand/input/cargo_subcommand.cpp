#include "tools/morvel-expand/input/cargo_subcommand.hpp"

#include <filesystem>
#include <system_error>

#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {

namespace fs = std::filesystem;

bool is_cargo_subcommand(std::span<const std::string_view> args) {
  // The stem, so that `cargo-morvel-expand.exe` counts too.
  return args.size() >= 2 && path_from_utf8(args[0]).stem() == "cargo-morvel-expand" &&
         args[1] == "morvel-expand";
}

morvel_macros::Expected<std::string, std::string> find_package_directory() {
  std::error_code error;
  const fs::path start = fs::current_path(error);
  if (error)
    return morvel_macros::Unexpected("couldn't read the current directory: " + error.message());
  // Joined with `/`, which Windows takes too, so that the files below read the same there.
  std::string relative = ".";
  for (fs::path directory = start;; directory = directory.parent_path()) {
    if (fs::is_regular_file(directory / "Cargo.toml", error)) return relative;
    if (directory == directory.parent_path()) break;
    relative = relative == "." ? ".." : relative + "/..";
  }
  return morvel_macros::Unexpected("could not find `Cargo.toml` in `" + utf8_from_path(start) +
                                   "` or any parent directory");
}

}  // namespace morvel_expand
