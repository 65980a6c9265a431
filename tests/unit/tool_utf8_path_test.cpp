#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

// A UTF-8 name and the path it names, in the system's own form: UTF-16 on Windows, the same
// bytes elsewhere.
TEST(ToolUtf8Path, NamesTheSamePathOnEverySystem) {
  struct Row {
    std::string_view utf8;
    std::wstring_view utf16;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"main.rs", L"main.rs"},
           {"caf\xc3\xa9.rs", L"caf\u00e9.rs"},                  // in Windows-1252
           {"\xe6\x97\xa5\xe6\x9c\xac.rs", L"\u65e5\u672c.rs"},  // in no ANSI code page of Europe
           {"\xf0\x9f\x93\x85", L"\U0001F4C5"},                  // a surrogate pair in UTF-16
           {"src/d\xc3\xa9j\xc3\xa0/x.rs", L"src/d\u00e9j\u00e0/x.rs"},
       }) {
    const fs::path path = path_from_utf8(row.utf8);
    if constexpr (std::is_same_v<fs::path::value_type, wchar_t>) {
      EXPECT_EQ(path.native(), row.utf16) << row.utf8;
    } else {
      EXPECT_EQ(path.native(), row.utf8);
    }
    EXPECT_EQ(utf8_from_path(path), row.utf8);
  }
}

// The walk names a file by its parent's name and its own.
TEST(ToolUtf8Path, FileNameOfAPathBeyondAscii) {
  const fs::path path = path_from_utf8("d\xc3\xa9j\xc3\xa0/\xe6\x97\xa5.rs");
  EXPECT_EQ(utf8_from_path(path.filename()), "\xe6\x97\xa5.rs");
  EXPECT_EQ(utf8_from_path(path.parent_path()), "d\xc3\xa9j\xc3\xa0");
  EXPECT_EQ(path.extension(), ".rs");
}

}  // namespace
}  // namespace morvel_expand
