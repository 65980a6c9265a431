#pragma once

#include <string>

namespace morvel_expand {

/// `source` formatted by the `rustfmt` found on `PATH` (edition 2021, given on its standard
/// input), as cargo-expand shows expansions; `source` itself when there is no `rustfmt` or it
/// cannot format the text.
std::string format_with_rustfmt(std::string source);

}  // namespace morvel_expand
