#pragma once

#include <string>

#include "tools/morvel-expand/diagnostics/diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/source_map.hpp"

namespace morvel_expand {

/// The diagnostic as one line of rustc's JSON diagnostic output, without the line feed:
/// `$message_type`, `message`, `code`, `level`, `spans`, `children`, `rendered`, in rustc's
/// order and with its conventions (byte offsets from 0, lines and columns from 1, columns in
/// characters, end columns one past the last character). `rendered` is the human text.
/// `file` is only read when the diagnostic has spans.
std::string to_json(const Diagnostic& diagnostic, const SourceFile* file,
                    const std::string& rendered);

}  // namespace morvel_expand
