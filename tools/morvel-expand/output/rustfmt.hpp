#pragma once

#include <string>

#include "src/proc_macro/edition.hpp"

namespace morvel_expand {

/// `source` formatted by the `rustfmt` found on `PATH` (as edition `edition`, given on its
/// standard input), as cargo-expand shows expansions; `source` itself when there is no
/// `rustfmt` or it cannot format the text.
std::string format_with_rustfmt(std::string source, morvel_macros::proc_macro::Edition edition);

}  // namespace morvel_expand
