#pragma once

#include <cstdio>
#include <string>

namespace morvel_expand {

/// The file named by `path`, a UTF-8 name, opened to read its bytes; null, with `errno`
/// saying why, when it cannot be opened.
std::FILE* open_for_reading(const std::string& path);

/// Makes standard input give its bytes as they are, as a file is read: no CRLF translation,
/// no end at Ctrl-Z.
void read_standard_input_as_bytes();

}  // namespace morvel_expand
