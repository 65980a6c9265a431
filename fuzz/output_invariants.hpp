#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_fuzz {

using morvel_macros::proc_macro::Span;
using morvel_macros::proc_macro::TokenStream;

/// The message of an output that is `::core::compile_error!("...")`, decoded; nothing for
/// any other output.
std::optional<std::string> compile_error_message(const TokenStream& output);

/// Checks what macro `macro` (a name of `macro_table()`) made, and aborts on a violation:
/// - a compile error carries a message of a form that macro reports;
/// - a literal macro's success is exactly the constant expression of its kind, built from
///   values that all lie in range: a year in ±9999 and an ordinal that exists in it, a time
///   of day below 24:00:00, an offset within ±25:59:59 whose parts share one sign;
/// - a `format_description` success is a constant block of format items;
/// - in every case the printed output lexes back into trees that print the same.
void check_output(std::string_view macro, const TokenStream& output);

/// Whether `message` is one a description can fail with.
bool is_description_message(std::string_view message);

/// Calls `visit` with the span of every tree in `stream`, groups' contents included.
void for_each_span(const TokenStream& stream, const std::function<void(Span)>& visit);

}  // namespace morvel_fuzz
