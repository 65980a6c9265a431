/*
 * Expands one macro and hands the result to `check_output`, turning a thrown `InternalError` into
 * a failure report that shows the call as it would be written and the caller's context.
 */
#include "fuzz/expand_checked.hpp"

#include <string>

#include "fuzz/check.hpp"
#include "fuzz/output_invariants.hpp"
#include "src/internal_error.hpp"
#include "src/proc_macro/printer.hpp"

namespace morvel_fuzz {

morvel_macros::proc_macro::TokenStream expand_checked(const morvel_macros::MacroEntry& macro,
                                                      morvel_macros::proc_macro::TokenStream input,
                                                      std::string_view context) {
  // Printed before the expansion because `input` is moved into `expand` and could no longer be
  // shown in the catch block.
  const std::string printed_input =
      std::string(macro.name) + "!(" + morvel_macros::proc_macro::print(input) + ")";
  morvel_macros::proc_macro::TokenStream output;
  try {
    output = macro.expand(std::move(input));
  } catch (const morvel_macros::InternalError& error) {
    fail("internal error: " + error.text(), printed_input + "\n" + std::string(context));
  }
  check_output(macro.name, output);
  return output;
}

}  // namespace morvel_fuzz
