#pragma once

#include <cstddef>
#include <optional>

namespace morvel_expand {

/// One of the three standard streams.
enum class StandardStream {
  Input,
  Output,
  Error,
};

/// Makes standard output and error take the tool's bytes as they are, as on POSIX systems:
/// on Windows no `\n` becomes `\r\n`, and a console shows the bytes as UTF-8 until the
/// program exits. Called once, before anything is written.
void prepare_standard_output();

/// Whether the stream is a terminal: on Windows a console, not merely a character device
/// such as NUL.
bool is_terminal(StandardStream stream);

/// Whether the stream is a terminal that takes colour: a terminal, with `NO_COLOR` unset or
/// empty and `TERM` other than `dumb`.
bool is_colour_terminal(StandardStream stream);

/// Makes colour escape sequences written to the stream show as colour where that has to be
/// turned on (virtual-terminal processing on a Windows console); false when it cannot be
/// (an older console would show the escapes as text). A file or pipe takes them as bytes.
bool enable_colour_escapes(StandardStream stream);

/// The width in columns of the terminal that standard output, input or error is, asked in
/// that order as rustc asks; none when none is a terminal.
std::optional<std::size_t> terminal_width();

}  // namespace morvel_expand
