/*
 * Handles the ownership side of token text: only Heap storage owns a block, so copying duplicates
 * that one alone, while Inline and Static texts copy as plain members.
 */
#include "src/proc_macro/token_text.hpp"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace morvel_macros::proc_macro {
namespace {

std::uint32_t checked_size(std::size_t size) {
  // The byte encoding counts in 32 bits too; no token of a real program comes close.
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("token text longer than 4 GiB");
  }
  return static_cast<std::uint32_t>(size);
}

const char* heap_copy(const char* text, std::size_t size) {
  char* block = new char[size];
  std::memcpy(block, text, size);
  return block;
}

}  // namespace

void TokenText::copy_to_heap(std::string_view text) {
  // Throws before anything is allocated; storage_ turns Heap only once the block exists.
  size_ = checked_size(text.size());
  data_.external = heap_copy(text.data(), text.size());
  storage_ = Storage::Heap;
  ascii_ = true;
  for (const char c : text) ascii_ = ascii_ && static_cast<unsigned char>(c) < 0x80;
}

TokenText::TokenText(const TokenText& other)
    : data_(other.data_), size_(other.size_), storage_(other.storage_), ascii_(other.ascii_) {
  // The member copy took the other's pointer; without a block of its own, both destructors would
  // delete the same one.
  if (storage_ == Storage::Heap) data_.external = heap_copy(other.data_.external, size_);
}

TokenText& TokenText::operator=(const TokenText& other) {
  // The temporary is built first, so a failed allocation leaves this text unchanged.
  if (this != &other) *this = TokenText(other);
  return *this;
}

TokenText& TokenText::operator=(TokenText&& other) noexcept {
  if (this != &other) {
    release();
    data_ = other.data_;
    size_ = other.size_;
    storage_ = other.storage_;
    ascii_ = other.ascii_;
    other.forget();
  }
  return *this;
}

}  // namespace morvel_macros::proc_macro
