/*
 * Appends each rendered diagnostic to a report's text and updates the report's totals along with
 * it.
 */
#include "tools/morvel-expand/diagnostics/report.hpp"

#include <algorithm>

#include "tools/morvel-expand/diagnostics/json_diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/render.hpp"

namespace morvel_expand {

void Report::add(const ReportStyle& style, const Diagnostic& diagnostic, const SourceFile* file,
                 int status_if_failed) {
  if (style.json) {
    // The human text handed to `to_json` has no colour, whatever `style.colour` says.
    text += to_json(diagnostic, file, render(diagnostic, file, false, style.width));
    text += '\n';
  } else {
    text += render(diagnostic, file, style.colour, style.width);
  }
  ++errors;
  if (!diagnostic.code.empty()) codes.push_back(diagnostic.code);
  // A lower status cannot replace a higher one: 2 then 1 stays 2.
  status = std::max(status, status_if_failed);
}

}  // namespace morvel_expand
