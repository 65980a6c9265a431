# Description errors: besides the whole string literal that the compiler reports, a second,
# labelled underline under exactly the bytes that write the part of the description the
# error concerns (through escapes, raw and byte strings, line continuations, CRLF line ends,
# multi-byte and wide characters), and a suggestion of what was meant.
. "$(dirname "$0")/support/expect.bash"

descriptions=$(source_file descriptions.rs <<'RS'
let a = format_description!("[yeer]");
let b = format_description!("[year :zero]");
let c = format_description!("\u{5b}yeer]");
let d = format_description!(r#"[hour
 repr:13]"#);
let e = format_description!(b"[day padding:x]");
let f = format_description!(version = 2, "\\[ [year padding:zeros]");
let g = ("漢é", format_description!("[month rapr:long]"));
let h = format_description!("[end foo:bar]");
let i = format_description!("[day foo:bar]");
let j = format_description!("[year]\
    [mnth]");
let k = format_description!("[unix_time]");
RS
)
crlf=$(printf 'let t = format_description!(\r\n"[hour]\r\n[yeer]");\r\nlet u = format_description!("[hour]\\\r\n\r\n    [yeer]");\r\n' |
  source_file crlf.rs)

run "descriptions" --check "$descriptions" "$crlf"
expect_status 1
expect_no_stdout
sed "s#@descriptions@#$descriptions#; s#@crlf@#$crlf#" <<'ERR' | expect_stderr
error: invalid component
 --> @descriptions@:1:29
  |
1 | let a = format_description!("[yeer]");
  |                             ^^----^^
  |                               |
  |                               invalid component
  |
  = help: did you mean `year`?

error: expected modifier key
 --> @descriptions@:2:29
  |
2 | let b = format_description!("[year :zero]");
  |                             ^^^^^^^-^^^^^^
  |                                    |
  |                                    expected modifier key

error: invalid component
 --> @descriptions@:3:29
  |
3 | let c = format_description!("\u{5b}yeer]");
  |                             ^^^^^^^----^^
  |                                    |
  |                                    invalid component
  |
  = help: did you mean `year`?

error: invalid modifier value
 --> @descriptions@:4:29
  |
4 |   let d = format_description!(r#"[hour
  |  _____________________________^
5 | |  repr:13]"#);
  | |_______--__^
  |         |
  |         invalid modifier value
  |
  = help: valid values of `repr` are `12` and `24`

error: invalid modifier value
 --> @descriptions@:6:29
  |
6 | let e = format_description!(b"[day padding:x]");
  |                             ^^^^^^^^^^^^^^^-^^
  |                                            |
  |                                            invalid modifier value
  |
  = help: valid values of `padding` are `space`, `zero` and `none`

error: invalid modifier value
 --> @descriptions@:7:42
  |
7 | let f = format_description!(version = 2, "\\[ [year padding:zeros]");
  |                                          ^^^^^^^^^^^^^^^^^^^-----^^
  |                                                             |
  |                                                             invalid modifier value
  |
  = help: did you mean `zero`?

error: invalid modifier key
 --> @descriptions@:8:36
  |
8 | let g = ("漢é", format_description!("[month rapr:long]"));
  |                                     ^^^^^^^^----^^^^^^^
  |                                             |
  |                                             invalid modifier key
  |
  = help: did you mean `repr`?

error: invalid modifier key
 --> @descriptions@:9:29
  |
9 | let h = format_description!("[end foo:bar]");
  |                             ^^^^^^---^^^^^^
  |                                   |
  |                                   invalid modifier key
  |
  = help: `end` takes no modifiers

error: invalid modifier key
  --> @descriptions@:10:29
   |
10 | let i = format_description!("[day foo:bar]");
   |                             ^^^^^^---^^^^^^
   |                                   |
   |                                   invalid modifier key
   |
   = help: the only valid key of `day` is `padding`

error: invalid component
  --> @descriptions@:11:29
   |
11 |   let j = format_description!("[year]\
   |  _____________________________^
12 | |     [mnth]");
   | |______----_^
   |        |
   |        invalid component
   |
   = help: did you mean `month`?

error: invalid component
  --> @descriptions@:13:29
   |
13 | let k = format_description!("[unix_time]");
   |                             ^^---------^^
   |                               |
   |                               invalid component

error: invalid component
 --> @crlf@:2:1
  |
2 | / "[hour]
3 | | [yeer]");
  | |__----_^
  |    |
  |    invalid component
  |
  = help: did you mean `year`?

error: invalid component
 --> @crlf@:4:29
  |
4 |   let u = format_description!("[hour]\
  |  _____________________________^
5 | |
6 | |     [yeer]");
  | |______----_^
  |        |
  |        invalid component
  |
  = help: did you mean `year`?

error: aborting due to 13 previous errors

ERR

finish
