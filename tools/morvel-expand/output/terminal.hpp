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

/// Whether the stream is a terminal (a console on Windows).
bool is_terminal(StandardStream stream);

/// Whether the stream is a terminal that takes colour: a terminal, with `NO_COLOR` unset or
/// empty and `TERM` other than `dumb`.
bool is_colour_terminal(StandardStream stream);

/// The width in columns of the terminal that standard output, input or error is, asked in
/// that order as rustc asks; none when none is a terminal.
std::optional<std::size_t> terminal_width();

}  // namespace morvel_expand
