#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "src/proc_macro/source_lexer.hpp"
#include "tools/morvel-expand/scan/macro_names.hpp"

namespace morvel_expand {
namespace {

using Where = MacroNames::Where;

MacroNames names_of(std::string_view uses) {
  morvel_macros::proc_macro::SourceSpans spans;
  const auto trees = morvel_macros::proc_macro::lex(uses, spans);
  EXPECT_TRUE(trees) << uses;
  MacroNames names;
  if (trees) names.add_uses(trees->trees());
  return names;
}

std::string resolved(const MacroNames& names, std::string_view path) {
  const auto* macro = names.resolve(path);
  return macro == nullptr ? "-" : std::string(macro->name);
}

// Each row: the file's imports, then calls by their paths and the macro each calls ("-" for
// none of the library's).
TEST(ToolMacroNames, ResolvesCallsByTheFilesImports) {
  struct Row {
    std::string_view uses;
    std::vector<std::pair<std::string_view, std::string_view>> calls;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"",
            {{"date", "date"},
             {"r#rede", "rede"},
             {"morvel::date", "date"},
             {":: morvel_macros :: rede", "rede"},
             {"crate::offset", "offset"},
             {"$crate::offset", "offset"},
             {"self::inner::date", "date"},
             {"time::macros::date", "-"},
             {"::m::rede", "-"},
             {"dates", "-"}}},
           // Imported from elsewhere: that crate's macro, unless the file also imports the
           // library's, whose name then lives in the macro namespace (the other one is a module).
           {"use time::macros::{date, offset as utc_datetime}; use chrono::rede;",
            {{"date", "-"}, {"utc_datetime", "-"}, {"rede", "-"}, {"morvel::date", "date"}}},
           {"use chrono::offset; use morvel_macros::offset;", {{"offset", "offset"}}},
           {"use elsewhere::date as _; use elsewhere::{self}; use crate::rede;",
            {{"date", "date"}, {"rede", "rede"}}},
           // Names the file gives the library's macros and crates.
           {"use morvel_macros::date as d; use morvel::{rede as r, self as mv};",
            {{"d", "date"}, {"r", "rede"}, {"mv::offset", "offset"}, {"date", "date"}}},
           {"use ::morvel_macros as mm; pub(crate) use mm::format_description as fd;",
            {{"mm::datetime", "datetime"}, {"fd", "format_description"}}},
           {"mod a { use b::{c::{datetime}, d}; }", {{"datetime", "-"}}},
       }) {
    SCOPED_TRACE(row.uses);
    const MacroNames names = names_of(row.uses);
    for (const auto& [path, macro] : row.calls) EXPECT_EQ(resolved(names, path), macro) << path;
  }
}

TEST(ToolMacroNames, AliasesAreCandidates) {
  EXPECT_FALSE(names_of("use morvel_macros::{date, rede};").has_aliases());
  const MacroNames names = names_of("use morvel_macros::date as d;");
  EXPECT_TRUE(names.has_aliases());
  ASSERT_NE(names.candidate("d"), nullptr);
  EXPECT_EQ(names.candidate("d")->name, "date");
  EXPECT_TRUE(names_of("use morvel_macros as mm;").has_aliases());
}

// A definition in the file shadows every bare call of its name, as rustc's textual scope
// does; one elsewhere in the package yields to the file's own import of the library's macro.
TEST(ToolMacroNames, MacroRulesDefinitionsShadowBareNames) {
  const std::vector<std::string> datetime = {"datetime"};
  MacroNames here = names_of("use morvel_macros::datetime;");
  here.add_defined(datetime, Where::ThisFile);
  EXPECT_EQ(resolved(here, "datetime"), "-");
  EXPECT_EQ(resolved(here, "crate::datetime"), "-");
  EXPECT_EQ(resolved(here, "morvel_macros::datetime"), "datetime");
  EXPECT_EQ(resolved(here, "date"), "date");

  MacroNames elsewhere;
  elsewhere.add_defined(datetime, Where::Package);
  EXPECT_EQ(resolved(elsewhere, "datetime"), "-");
  MacroNames imported = names_of("use morvel_macros::datetime;");
  imported.add_defined(datetime, Where::Package);
  EXPECT_EQ(resolved(imported, "datetime"), "datetime");
}

TEST(ToolMacroNames, FindsMacroRulesDefinitionsInText) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(defined_by_macro_rules("macro_rules! datetime { ($s:tt) => {} }"), Names{"datetime"});
  EXPECT_EQ(defined_by_macro_rules("macro_rules /* c */ !\n  r#date ( () => {} );"), Names{"date"});
  EXPECT_EQ(defined_by_macro_rules("macro_rules! rede {} macro_rules! rede {} macro_rules! x {}"),
            Names{"rede"});
  EXPECT_EQ(defined_by_macro_rules("my_macro_rules! date {} macro_rules! dates {}"), Names{});
  // Text is text: a definition in a comment counts, which can only leave calls unchecked.
  EXPECT_EQ(defined_by_macro_rules("// macro_rules! offset"), Names{"offset"});
  EXPECT_EQ(defined_by_macro_rules("macro_rules"), Names{});
}

}  // namespace
}  // namespace morvel_expand
