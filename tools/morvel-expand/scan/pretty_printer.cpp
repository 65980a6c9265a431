#include "tools/morvel-expand/scan/pretty_printer.hpp"

#include <algorithm>

namespace morvel_expand {
namespace {

constexpr std::ptrdiff_t kMargin = 78;
// However deep the indentation, a broken line keeps this much room.
constexpr std::ptrdiff_t kMinSpace = 60;

}  // namespace

void PrettyPrinter::word(std::string_view text) {
  tokens_.push_back({Kind::Word, std::string(text)});
}

void PrettyPrinter::break_offset(std::ptrdiff_t blank, std::ptrdiff_t offset) {
  tokens_.push_back({Kind::Break, {}, blank, offset});
}

void PrettyPrinter::begin(std::ptrdiff_t indent, bool consistent) {
  tokens_.push_back({Kind::Begin, {}, 0, indent, consistent});
}

void PrettyPrinter::end() { tokens_.push_back({Kind::End, {}}); }

// A box's size is the length of its text on one line; a break's, its spaces and the text up to
// the next break of its box or of an enclosing one (the end of a box does not end it). Lengths
// are in bytes, as rustc counts them.
void PrettyPrinter::measure() {
  std::vector<std::ptrdiff_t> before(tokens_.size() + 1, 0);
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    const Token& token = tokens_[i];
    before[i + 1] = before[i] + (token.kind == Kind::Word
                                     ? static_cast<std::ptrdiff_t>(token.text.size())
                                     : token.kind == Kind::Break ? token.blank : 0);
  }
  std::vector<std::size_t> boxes;
  // The breaks whose size is still open, with the number of boxes around them.
  std::vector<std::pair<std::size_t, std::size_t>> breaks;
  auto close_breaks = [&](std::size_t depth, std::size_t at) {
    while (!breaks.empty() && breaks.back().second >= depth) {
      tokens_[breaks.back().first].size = before[at] - before[breaks.back().first];
      breaks.pop_back();
    }
  };
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    switch (tokens_[i].kind) {
      case Kind::Word: break;
      case Kind::Begin: boxes.push_back(i); break;
      case Kind::End:
        tokens_[boxes.back()].size = before[i] - before[boxes.back()];
        boxes.pop_back();
        break;
      case Kind::Break:
        close_breaks(boxes.size(), i);
        breaks.emplace_back(i, boxes.size());
        break;
    }
  }
  close_breaks(0, tokens_.size());
}

std::string PrettyPrinter::finish() && {
  measure();
  struct Frame {
    bool broken;
    bool consistent;
    std::ptrdiff_t indent;  // the enclosing indentation, restored at the box's end
  };
  std::vector<Frame> frames;
  std::string out;
  std::ptrdiff_t space = kMargin;
  std::ptrdiff_t indent = 0;
  std::ptrdiff_t pending = 0;
  for (const Token& token : tokens_) {
    switch (token.kind) {
      case Kind::Word:
        out.append(static_cast<std::size_t>(pending), ' ');
        pending = 0;
        out += token.text;
        space -= static_cast<std::ptrdiff_t>(token.text.size());
        break;
      case Kind::Begin:
        frames.push_back({token.size > space, token.consistent, indent});
        if (token.size > space) indent += token.offset;
        break;
      case Kind::End:
        indent = frames.back().indent;
        frames.pop_back();
        break;
      case Kind::Break: {
        // Outside every box, text breaks as in an inconsistent box.
        const Frame top = frames.empty() ? Frame{true, false, 0} : frames.back();
        const bool fits = !top.broken || (!top.consistent && token.size <= space);
        if (fits) {
          pending += token.blank;
          space -= token.blank;
        } else {
          out += '\n';
          pending = indent + token.offset;
          space = std::max(kMargin - pending, kMinSpace);
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace morvel_expand
