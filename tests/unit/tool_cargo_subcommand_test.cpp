/*
 * Runs is_cargo_subcommand over a table of argument lists: the true rows have a first argument
 * whose file name is cargo-morvel-expand, with or without a directory or .exe, followed by
 * morvel-expand.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "tools/morvel-expand/input/cargo_subcommand.hpp"

namespace morvel_expand {
namespace {

TEST(ToolCargoSubcommand, KnowsCargosWayOfRunningIt) {
  struct Row {
    std::vector<std::string_view> args;
    bool cargo;
  };
  for (const Row& row : std::initializer_list<Row>{
           {{"cargo-morvel-expand", "morvel-expand"}, true},
           {{"/home/u/.cargo/bin/cargo-morvel-expand", "morvel-expand", "--check"}, true},
           {{"cargo-morvel-expand.exe", "morvel-expand"}, true},  // Windows
           {{"cargo-morvel-expand"}, false},                      // run by hand, no argument
           {{"cargo-morvel-expand", "src/main.rs"}, false},       // run by hand
           {{"morvel-expand", "morvel-expand"}, false},           // a file named so
           {{"cargo-morvel-expand-old", "morvel-expand"}, false},
           {{}, false},
       }) {
    // The last row is an empty list, so the message checks for that before it reads the first
    // argument; indexing an empty vector is undefined.
    EXPECT_EQ(is_cargo_subcommand(row.args), row.cargo)
        << (row.args.empty() ? "(nothing)" : row.args[0]);
  }
}

}  // namespace
}  // namespace morvel_expand
