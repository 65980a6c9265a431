#pragma once

#include <cstdint>

#include "src/proc_macro/token_stream.hpp"

// The tags and small numbers of the byte encoding (src/proc_macro/token_encoding.hpp), shared by
// its encoder and its decoder.
namespace morvel_macros::proc_macro::tags {

// Tree kinds: the low four bits of a tag.
inline constexpr std::uint8_t kGroup = 0;  // + delimiter
inline constexpr std::uint8_t kIdent = 4;
inline constexpr std::uint8_t kPunctJoint = 5;
inline constexpr std::uint8_t kPunctAlone = 6;
inline constexpr std::uint8_t kLiteral = 7;
inline constexpr std::uint8_t kString = 8;
inline constexpr std::uint8_t kByteString = 9;
inline constexpr std::uint8_t kInteger1 = 10;  // then 2, 4 and 8 bytes
inline constexpr std::uint8_t kInteger8 = 13;
// A group nested too deeply for the bridge to send its contents (input only).
inline constexpr std::uint8_t kTooDeepGroup = 14;
inline constexpr std::uint8_t kKindMask = 0x0F;

// Span classes: bits 4 and 5 of a tag.
inline constexpr std::uint8_t kCallSite = 0;
inline constexpr std::uint8_t kMixedSite = 1;
inline constexpr std::uint8_t kFollowingHost = 2;
inline constexpr std::uint8_t kIndexedHost = 3;
inline constexpr int kClassShift = 4;
inline constexpr std::uint8_t kClassMask = 3;

// Bit 6 of a group's tag: the host's text of it follows.
inline constexpr std::uint8_t kWithText = 0x40;

// Bit 7 of a tag whose span is a host entry: mixed-site hygiene at that entry's place.
inline constexpr std::uint8_t kMixedSiteAt = 0x80;

// A count or length of this or more is this byte, then the u32 value.
inline constexpr std::uint8_t kLong = 255;

// The delimiters are written as their underlying values.
static_assert(static_cast<int>(proc_macro::Delimiter::Parenthesis) == 0 &&
              static_cast<int>(proc_macro::Delimiter::Brace) == 1 &&
              static_cast<int>(proc_macro::Delimiter::Bracket) == 2 &&
              static_cast<int>(proc_macro::Delimiter::None) == 3);

}  // namespace morvel_macros::proc_macro::tags
