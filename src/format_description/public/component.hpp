#pragma once

#include "src/format_description/plain_union.hpp"
#include "src/format_description/public/modifier.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros::format_description::public_ {

/// The runtime library's `Component`: one variant per modifier struct, in its order.
struct Component {
  PlainUnion<modifier::Day, modifier::Month, modifier::Ordinal, modifier::Weekday,
             modifier::WeekNumber, modifier::Year, modifier::Hour, modifier::Minute,
             modifier::Period, modifier::Second, modifier::Subsecond, modifier::OffsetHour,
             modifier::OffsetMinute, modifier::OffsetSecond, modifier::Ignore,
             modifier::UnixTimestamp, modifier::End>
      value;
};

/// `Component::X(<the modifier struct's group>)`.
void append_to(Component component, TokenStream& out);

}  // namespace morvel_macros::format_description::public_
