#pragma once

#include <string>

#include "src/proc_macro/expected.hpp"

namespace morvel_expand {

/// The bytes of the file at `path`, or why it could not be read (the system's words).
morvel_macros::Expected<std::string, std::string> read_file(const std::string& path);

/// The bytes of standard input to its end, or why it could not be read: a closed standard
/// input, or one that cannot be read (a directory, a descriptor open for writing only), is
/// an error, not an empty text.
morvel_macros::Expected<std::string, std::string> read_standard_input();

}  // namespace morvel_expand
