#pragma once

#include <exception>
#include <string>

namespace morvel_macros {

/// A state that input accepted by the compiler cannot reach. It is the one failure that is
/// thrown rather than returned: it ends the invocation, and only a host entry catches it
/// (the bridge turns it into a panic with this exact text; the tool reports it as one).
class InternalError : public std::exception {
 public:
  explicit InternalError(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace morvel_macros
