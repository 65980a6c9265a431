#include <gtest/gtest.h>

#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/morvel-expand/output/expansion_writer.hpp"

namespace morvel_expand {
namespace {

using Inputs = std::vector<std::pair<std::string_view, std::string_view>>;

std::string written(bool name_each, const Inputs& inputs) {
  std::ostringstream out;
  ExpansionWriter writer(out, name_each);
  for (const auto& [name, text] : inputs) writer.write(name, text);
  return out.str();
}

TEST(ToolExpansionWriter, OneInputIsItsTextAsItIs) {
  EXPECT_EQ(written(false, {{"a.rs", "let a = 1;"}}), "let a = 1;");
  EXPECT_EQ(written(false, {{"a.rs", "let a = 1;\n"}}), "let a = 1;\n");
}

TEST(ToolExpansionWriter, SeveralInputsEachFollowTheirNameOnALineOfTheirOwn) {
  EXPECT_EQ(written(true, {{"a.rs", "let a = 1;\n"}, {"b.rs", "let b = 2;\n"}}),
            "// a.rs\nlet a = 1;\n\n// b.rs\nlet b = 2;\n");
  // A text without a line end gets one before the next name, and the last keeps none.
  EXPECT_EQ(written(true, {{"a.rs", "let a = 1;"}, {"<stdin>", "let b = 2;"}}),
            "// a.rs\nlet a = 1;\n\n// <stdin>\nlet b = 2;");
  // An empty file is its name alone.
  EXPECT_EQ(written(true, {{"a.rs", ""}, {"b.rs", "b\n"}}), "// a.rs\n\n// b.rs\nb\n");
}

}  // namespace
}  // namespace morvel_expand
