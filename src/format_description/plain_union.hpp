#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace morvel_macros::format_description {

namespace detail {

template <typename First, typename...>
struct FirstOf {
  using type = First;
};

template <typename... Ts>
constexpr std::size_t largest_size() {
  std::size_t most = 1;
  ((most = sizeof(Ts) > most ? sizeof(Ts) : most), ...);
  return most;
}

}  // namespace detail

/// One value of one of the types `Ts`, and which. For plain data only: the value is copied as
/// its bytes. The description compiler's components are unions of seventeen such structures,
/// and a `std::variant` of seventeen alternatives weighs on the compilation of every file that
/// sees one.
template <typename... Ts>
class PlainUnion {
  static_assert((std::is_trivially_copyable_v<Ts> && ...), "alternatives are copied as bytes");
  static_assert(sizeof...(Ts) < 256, "the index is one byte");

 public:
  static constexpr std::size_t kCount = sizeof...(Ts);

  /// The place of `T` among the alternatives; `kCount` when it is none of them.
  template <typename T>
  static constexpr std::size_t index_of() {
    std::size_t i = 0;
    (void)((std::is_same_v<T, Ts> || (++i, false)) || ...);
    return i;
  }

  /// The first alternative, value-initialised.
  PlainUnion() : PlainUnion(typename detail::FirstOf<Ts...>::type{}) {}
  /// Implicit, as a union is made from any one of its alternatives.
  template <typename T>
  requires(index_of<T>() < kCount) PlainUnion(T value)
      : index_(static_cast<std::uint8_t>(index_of<T>())) {
    ::new (static_cast<void*>(storage_)) T(value);
  }

  std::size_t index() const { return index_; }

  /// The value, when it is a `T`.
  template <typename T>
  const T* get_if() const {
    if (index_ != index_of<T>()) return nullptr;
    return std::launder(reinterpret_cast<const T*>(storage_));
  }

  /// `f` called with the value, whichever alternative it is: one call through a table of one
  /// function per alternative. `f` gives the same type for every alternative.
  template <typename F>
  decltype(auto) visit(F&& f) const {
    using Result = decltype(f(std::declval<const typename detail::FirstOf<Ts...>::type&>()));
    static constexpr Result (*kCalls[])(
        F&, const PlainUnion&) = {[](F& call, const PlainUnion& value) -> Result {
      return call(*std::launder(reinterpret_cast<const Ts*>(value.storage_)));
    }...};
    return kCalls[index_](f, *this);
  }

 private:
  std::uint8_t index_;
  alignas(Ts...) unsigned char storage_[detail::largest_size<Ts...>()];
};

}  // namespace morvel_macros::format_description
