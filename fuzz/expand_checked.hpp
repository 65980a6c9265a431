#pragma once

#include <string_view>

#include "src/lib.hpp"

namespace morvel_fuzz {

/// Runs `macro` on `input` as a host would and checks its output (`check_output`). An
/// `InternalError` is a broken invariant here: every caller hands over input the compiler
/// could have produced. `context` is shown when a check fails.
morvel_macros::proc_macro::TokenStream expand_checked(const morvel_macros::MacroEntry& macro,
                                                      morvel_macros::proc_macro::TokenStream input,
                                                      std::string_view context);

}  // namespace morvel_fuzz
