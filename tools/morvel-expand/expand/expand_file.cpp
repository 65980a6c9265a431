#include "tools/morvel-expand/expand/expand_file.hpp"

#include <algorithm>
#include <deque>
#include <iterator>

#include "src/internal_error.hpp"
#include "src/proc_macro/printer.hpp"
#include "tools/morvel-expand/expand/compile_error.hpp"
#include "tools/morvel-expand/expand/description_error.hpp"
#include "tools/morvel-expand/expand/literal_words.hpp"
#include "tools/morvel-expand/scan/invocations.hpp"
#include "tools/morvel-expand/scan/macro_input.hpp"
#include "tools/morvel-expand/scan/macro_names.hpp"
#include "tools/morvel-expand/scan/prescan.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;
using morvel_macros::proc_macro::Edition;
using morvel_macros::proc_macro::LexError;
using morvel_macros::proc_macro::LexLabel;
using morvel_macros::proc_macro::SourceSpans;
using morvel_macros::proc_macro::Span;
using morvel_macros::proc_macro::TokenStream;

constexpr std::string_view kUnexpectedToken = "unexpected token: ";

// The bytes a diagnostic underlines: from the start of its start span to the end of its end
// span, or just the start span when the end lies before it.
ByteRange covered(const CompileError& error, const SourceSpans& spans, ByteRange invocation) {
  auto range = [&](Span span) { return span.is_host() ? spans.range(span) : invocation; };
  const ByteRange start = range(error.start);
  const ByteRange end = range(error.end);
  if (end.end < start.begin) return start;
  return {start.begin, std::max(start.end, end.end)};
}

// The error as the tool reports it, with a second span inside a format description and the
// suggestions it can make.
Diagnostic diagnose(CompileError error, const Invocation& invocation, const SourceSpans& spans,
                    const SourceFile& file, Edition edition) {
  Diagnostic diagnostic{error.message, {{covered(error, spans, invocation.range), true, {}}}, {}};
  if (!error.start.is_host()) {
    // rustc names the macro by its path as written, without the spaces.
    const auto [begin, end] = invocation.path;
    std::string path;
    std::ranges::copy_if(std::string_view(file.text()).substr(begin, end - begin),
                         std::back_inserter(path), [](char c) { return c > ' '; });
    diagnostic.originating_macro = std::move(path);
  }
  const TokenStream& arguments = invocation.arguments->stream();
  if (invocation.macro->name == "format_description") {
    if (auto detail = describe_description_error(arguments, spans, file.text(), error.message)) {
      diagnostic.spans.push_back({detail->range, false, error.message});
      for (std::string& help : detail->help) {
        diagnostic.children.push_back({Level::Help, std::move(help)});
      }
    }
    return diagnostic;
  }
  if (!error.message.starts_with(kUnexpectedToken) || !error.start.is_host()) return diagnostic;
  for (const auto& tree : arguments.trees()) {
    if (tree.ident() == nullptr || tree.span() != error.start) continue;
    const ByteRange group = spans.range(invocation.arguments->span());
    if (auto word =
            suggest_literal_word(*invocation.macro, file.text(), {group.begin + 1, group.end - 1},
                                 spans.range(tree.span()), edition)) {
      diagnostic.children.push_back({Level::Help, "did you mean `" + *word + "`?"});
    }
    break;
  }
  return diagnostic;
}

// A lex error as the tool reports it: its places with their labels, its notes, help lines and
// suggestions.
Diagnostic lex_diagnostic(LexError error) {
  Diagnostic diagnostic{std::move(error.message), {}, {}, Level::Error, {}, error.code};
  if (error.labels.empty()) diagnostic.spans.push_back({error.range, true, {}});
  for (LexLabel& label : error.labels) {
    diagnostic.spans.push_back(
        {label.range, label.primary,
         label.text.empty() ? std::nullopt : std::optional(std::move(label.text))});
  }
  for (std::string& help : error.helps) {
    diagnostic.children.push_back({Level::Help, std::move(help)});
  }
  for (std::string& note : error.notes) {
    diagnostic.children.push_back({Level::Note, std::move(note)});
  }
  diagnostic.suggestions = std::move(error.suggestions);
  return diagnostic;
}

constexpr std::string_view kFerris = "\U0001F980";

// rustc's own error for the crab alone as a name, with the name to use instead, cased for
// the item that the word before its first place declares.
void name_ferris(Diagnostic& diagnostic, std::string_view source) {
  const ByteRange first = diagnostic.spans.front().range;
  std::string_view before = source.substr(0, first.begin);
  std::vector<std::string_view> words;
  while (words.size() < 2) {
    const std::size_t end = before.find_last_not_of(" \t\n\r");
    if (end == before.npos) break;
    const std::size_t begin = before.find_last_of(" \t\n\r", end);
    const std::size_t start = begin == before.npos ? 0 : begin + 1;
    words.push_back(before.substr(start, end + 1 - start));
    before = before.substr(0, start);
  }
  auto is = [&](std::size_t i, std::initializer_list<std::string_view> any) {
    return i < words.size() && std::ranges::find(any, words[i]) != any.end();
  };
  std::string name = "ferris";
  if (is(0, {"struct", "trait", "mod", "union", "type", "enum"})) {
    name = "Ferris";
  } else if (is(0, {"const", "static"}) || (is(0, {"mut"}) && is(1, {"static"}))) {
    name = "FERRIS";
  }
  diagnostic.message = "Ferris cannot be used as an identifier";
  diagnostic.suggestions.push_back({"try using their name instead", {{first, name}}, false});
}

// rustc's errors for identifiers with emoji, which it gives once the whole crate is read:
// after every other error, one for each identifier with all its places, in the order of
// their first place.
void report_emoji_identifiers(std::vector<Diagnostic>& diagnostics, std::string_view source,
                              const std::vector<ByteRange>& places) {
  std::vector<std::pair<std::string_view, Diagnostic>> found;
  for (const ByteRange place : places) {
    const std::string_view name = source.substr(place.begin, place.end - place.begin);
    auto same = std::ranges::find(found, name, &std::pair<std::string_view, Diagnostic>::first);
    if (same == found.end()) {
      found.emplace_back(
          name,
          Diagnostic{"identifiers cannot contain emoji: `" + std::string(name) + "`", {}, {}});
      same = std::prev(found.end());
    }
    same->second.spans.push_back({place, true, {}});
  }
  for (auto& [name, diagnostic] : found) {
    if (name == kFerris) name_ferris(diagnostic, source);
    diagnostics.push_back(std::move(diagnostic));
  }
}

// The invocations that `prescan` found, each lexed on its own; nothing if one does not lex,
// which leaves the decision to the lexer's run over the whole file.
std::optional<std::vector<Invocation>> lex_candidates(const std::string& source,
                                                      const std::vector<CandidateInvocation>& found,
                                                      SourceSpans& spans,
                                                      std::deque<TokenStream>& storage,
                                                      Edition edition) {
  std::vector<Invocation> out;
  for (const CandidateInvocation& candidate : found) {
    auto trees = morvel_macros::proc_macro::lex(
        std::string_view(source).substr(candidate.name_begin, candidate.end - candidate.name_begin),
        spans, candidate.name_begin, edition);
    if (!trees || trees->size() != 3 || trees->trees()[2].group() == nullptr) return std::nullopt;
    storage.push_back(*std::move(trees));
    const auto& lexed = storage.back().trees();
    out.push_back({candidate.macro,
                   lexed[2].group(),
                   {candidate.path_begin, candidate.end},
                   {candidate.path_begin, spans.range(lexed[0].span()).end}});
  }
  return out;
}

// Whether a `use` item may bear on the library's macros: it names one of them, or a crate
// that may be one of the two.
bool may_import_macros(std::string_view item) {
  if (item.find("morvel") != item.npos) return true;
  return std::ranges::any_of(morvel_macros::macro_table(), [&](const auto& entry) {
    return item.find(entry.name) != item.npos;
  });
}

// What the `use` items that `prescan` found import, each lexed on its own; false if one does
// not lex, which leaves the decision to the lexer's run over the whole file.
bool read_uses(std::string_view source, const std::vector<ByteRange>& uses, Edition edition,
               MacroNames& names) {
  for (const ByteRange& use : uses) {
    const std::string_view item = source.substr(use.begin, use.end - use.begin);
    if (!may_import_macros(item)) continue;
    SourceSpans spans;
    const auto trees = morvel_macros::proc_macro::lex(item, spans, 0, edition);
    if (!trees) return false;
    names.add_uses(trees->trees());
  }
  return true;
}

}  // namespace

FileExpansion expand_file(const SourceFile& file, bool with_text, Edition edition,
                          const DefinedElsewhere& defined_elsewhere) {
  const std::string& source = file.text();
  SourceSpans spans;
  std::deque<TokenStream> storage;
  MacroNames names;
  std::optional<std::vector<Invocation>> invocations;
  // A name the file gives a macro is not among the names the scan looks for, so such a file
  // is lexed whole. The prescan vouches for neither identifiers with emoji (it takes ASCII
  // tokens only) nor lifetimes that start with a number: the lexer's run over the whole file
  // finds them.
  morvel_macros::proc_macro::LateLexErrors late;
  if (const auto found = prescan(source, edition);
      found && read_uses(source, found->uses, edition, names) && !names.has_aliases()) {
    invocations = lex_candidates(source, found->invocations, spans, storage, edition);
  }
  if (!invocations) {
    spans = SourceSpans();
    storage.clear();
    names = MacroNames();
    auto trees = morvel_macros::proc_macro::lex(source, spans, 0, edition, &late);
    if (!trees) {
      return {std::nullopt, {lex_diagnostic(std::move(trees).error())}};
    }
    storage.push_back(*std::move(trees));
    names.add_uses(storage.back().trees());
    invocations = find_invocations(storage.back(), spans, names);
  }
  if (!invocations->empty()) {
    names.add_defined(defined_by_macro_rules(source), MacroNames::Where::ThisFile);
    if (defined_elsewhere) names.add_defined(defined_elsewhere(), MacroNames::Where::Package);
  }

  FileExpansion expansion;
  if (with_text) expansion.text.emplace();
  std::size_t copied = 0;
  for (Invocation invocation : *invocations) {
    invocation.macro = names.resolve(
        std::string_view(source).substr(invocation.path.begin, invocation.path.end - invocation.path.begin));
    // Another macro of the same name: the compiler expands it, not the library.
    if (invocation.macro == nullptr) continue;
    const auto [begin, end] = invocation.range;
    if (with_text) expansion.text->append(source, copied, begin - copied);
    copied = end;
    try {
      const TokenStream output =
          invocation.macro->expand(macro_input(invocation.arguments->stream(), spans, source));
      if (auto error = as_compile_error(output)) {
        expansion.diagnostics.push_back(
            diagnose(*std::move(error), invocation, spans, file, edition));
      }
      if (with_text) *expansion.text += morvel_macros::proc_macro::print(output);
    } catch (const morvel_macros::InternalError& panic) {
      expansion.diagnostics.push_back({"proc macro panicked",
                                       {{invocation.range, true, {}}},
                                       {{Level::Help, "message: " + panic.text()}}});
      if (with_text) expansion.text->append(source, begin, end - begin);
    }
  }
  if (with_text) expansion.text->append(source, copied);
  report_emoji_identifiers(expansion.diagnostics, source, late.emoji_identifiers);
  // rustc keeps these back until the very end.
  for (const ByteRange lifetime : late.numeric_lifetimes) {
    expansion.diagnostics.push_back(
        {"lifetimes cannot start with a number", {{lifetime, true, {}}}, {}});
  }
  return expansion;
}

}  // namespace morvel_expand
