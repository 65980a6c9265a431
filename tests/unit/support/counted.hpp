#pragma once

#include <string>
#include <utility>

namespace morvel_macros::testing {

/// A value that counts how many of its kind are alive, so that a value a container leaves
/// without destroying it, or destroys twice, shows.
struct Counted {
  static inline int alive = 0;
  std::string text;
  explicit Counted(std::string t) : text(std::move(t)) { ++alive; }
  Counted(const Counted& other) : text(other.text) { ++alive; }
  Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++alive; }
  Counted& operator=(const Counted&) = default;
  Counted& operator=(Counted&&) noexcept = default;
  ~Counted() { --alive; }
};

}  // namespace morvel_macros::testing
