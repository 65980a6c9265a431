#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace morvel_expand {

/// The file named by `path`, a UTF-8 name, opened to read its bytes; null, with `errno`
/// saying why, when it cannot be opened.
std::FILE* open_for_reading(const std::string& path);

/// The size in bytes of the open `file` when it is a regular file, as a hint for reading it
/// whole; none for a pipe or a terminal.
std::optional<std::size_t> regular_file_size(std::FILE* file);

/// Makes standard input give its bytes as they are, as a file is read: no CRLF translation,
/// no end at Ctrl-Z.
void read_standard_input_as_bytes();

}  // namespace morvel_expand
