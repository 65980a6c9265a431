/*
 * Looks up the long explanation of an error code in a constant table of code and text pairs. The
 * table is searched from the front, so its order does not affect the result as long as no code
 * appears twice. Its declared size has to grow with it: one entry too many for that size does not
 * compile.
 */
#include "tools/morvel-expand/diagnostics/error_codes.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace morvel_expand {
namespace {

// rustc's explanations (`rustc --explain CODE`) of the codes of the lex errors the tool
// reports, as rustc's JSON diagnostics carry them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kExplanations = {{
    {"E0748", R"text(A raw string isn't correctly terminated because the trailing `#` count doesn't
match its leading `#` count.

Erroneous code example:

```compile_fail,E0748
let dolphins = r##"Dolphins!"#; // error!
```

To terminate a raw string, you have to have the same number of `#` at the end
as at the beginning. Example:

```
let dolphins = r#"Dolphins!"#; // One `#` at the beginning, one at the end so
                               // all good!
```
)text"},
    {"E0758", R"text(A multi-line (doc-)comment is unterminated.

Erroneous code example:

```compile_fail,E0758
/* I am not terminated!
```

The same goes for doc comments:

```compile_fail,E0758
/*! I am not terminated!
```

You need to end your multi-line comment with `*/` in order to fix this error:

```
/* I am terminated! */
/*! I am also terminated! */
```
)text"},
    {"E0762", R"text(A character literal wasn't ended with a quote.

Erroneous code example:

```compile_fail,E0762
static C: char = '●; // error!
```

To fix this error, add the missing quote:

```
static C: char = '●'; // ok!
```
)text"},
    {"E0763", R"text(A byte constant wasn't correctly ended.

Erroneous code example:

```compile_fail,E0763
let c = b'a; // error!
```

To fix this error, add the missing quote:

```
let c = b'a'; // ok!
```
)text"},
    {"E0765", R"text(A double quote string (`"`) was not terminated.

Erroneous code example:

```compile_fail,E0765
let s = "; // error!
```

To fix this error, add the missing double quote at the end of the string:

```
let s = ""; // ok!
```
)text"},
    {"E0766", R"text(A double quote byte string (`b"`) was not terminated.

Erroneous code example:

```compile_fail,E0766
let s = b"; // error!
```

To fix this error, add the missing double quote at the end of the string:

```
let s = b""; // ok!
```
)text"},
    {"E0767", R"text(An unreachable label was used.

Erroneous code example:

```compile_fail,E0767
'a: loop {
    || {
        loop { break 'a } // error: use of unreachable label `'a`
    };
}
```

Ensure that the label is within scope. Labels are not reachable through
functions, closures, async blocks or modules. Example:

```
'a: loop {
    break 'a; // ok!
}
```
)text"},
    {"E0768", R"text(A number in a non-decimal base has no digits.

Erroneous code example:

```compile_fail,E0768
let s: i32 = 0b; // error!
```

To fix this error, add the missing digits:

```
let s: i32 = 0b1; // ok!
```
)text"},
}};

}  // namespace

// The view returned points into a string literal, so it stays valid for the whole run and the
// caller has nothing to free or copy.
std::string_view explanation(std::string_view code) {
  // The projection compares `code` with the first half of each pair only. The match is exact and
  // case-sensitive: `E0765` stops at the fifth entry, while `e0765` or `E076` runs to the end.
  const auto entry =
      std::ranges::find(kExplanations, code, &std::pair<std::string_view, std::string_view>::first);
  // An unlisted code is no error: it gives an empty view, and so does the empty code of a
  // diagnostic that has none. The end iterator must be ruled out before `entry->second` is read.
  return entry == kExplanations.end() ? std::string_view() : entry->second;
}

}  // namespace morvel_expand
