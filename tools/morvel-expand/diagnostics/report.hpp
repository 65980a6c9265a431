#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/morvel-expand/diagnostics/diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/source_map.hpp"

namespace morvel_expand {

/// How a run writes its diagnostics. It is fixed before any file is read and only read
/// afterwards, so threads that render different files share one.
struct ReportStyle {
  /// rustc's JSON, one diagnostic a line, instead of the human text.
  bool json = false;
  bool colour = false;
  /// The terminal's width in columns, if there is a terminal.
  std::optional<std::size_t> width;
};

/// The diagnostics of one input, rendered in the order they were added, and what they add to
/// the run's count of errors and to its exit status.
struct Report {
  std::string text;
  std::size_t errors = 0;
  int status = 0;
  /// rustc's error codes of the diagnostics, in the order they came.
  std::vector<std::string_view> codes;

  /// Renders `diagnostic` (at a place of `file`, if it has one) and raises the status to
  /// `status_if_failed`.
  void add(const ReportStyle& style, const Diagnostic& diagnostic, const SourceFile* file,
           int status_if_failed);
};

}  // namespace morvel_expand
