//! What the script tells cargo and the user: its output for cargo, gathered in one buffer and
//! written at once, the compiler commands it runs, and the lines that stop the build.
//!
//! Plain cc hands the compiler's messages to cargo as warnings, which cargo shows a second time
//! with the script's output when the build fails, and then panics, leaving the command that
//! failed to be found among all it ran. Here a failed compile prints, once each, its command,
//! the compiler's diagnostics as the compiler printed them, and a last line that says what to
//! do about it: change the variable that passed the flag the error names, or report the error
//! with the compiler and version it came from.

use std::ffi::OsStr;
use std::io::Write;
use std::process::{Command, Output};

/// Appends the pieces and a line break.
pub fn line(out: &mut String, pieces: &[&str]) {
    for piece in pieces {
        out.push_str(piece);
    }
    out.push('\n');
}

/// Hands cargo the script's output.
pub fn emit(out: &str) {
    let _ = std::io::stdout().lock().write_all(out.as_bytes());
}

/// Stops the build with one line on stderr, which cargo shows under the script's name.
pub fn fail(pieces: &[&str]) -> ! {
    let mut text = String::new();
    line(&mut text, pieces);
    let _ = std::io::stderr().lock().write_all(text.as_bytes());
    std::process::exit(1)
}

pub const SET_CXX: &str = "set CXX to a C++20 compiler";
pub const MINIMUM: &str =
    "needs a C++20 compiler: g++ 11 or newer, clang 16 or newer (Apple clang 15), or MSVC 2022";

pub fn cannot_run(name: &str, error: &str) -> ! {
    fail(&["morvel_macros cannot run the C++ compiler `", name, "` (", SET_CXX, "): ", error])
}

/// Runs `command`, a compiler run the build needs, and returns its output; the command goes to
/// `out`, where `cargo build -vv` shows it.
pub fn run(command: &mut Command, name: &str, out: &mut String) -> Output {
    line(out, &["running: ", &command_line(command)]);
    match command.output() {
        Ok(output) => output,
        Err(error) => cannot_run(name, &error.to_string()),
    }
}

/// The command as a shell would take it: the words that hold anything but letters, digits and
/// `_-+=./,:@%` in single quotes.
pub fn command_line(command: &Command) -> String {
    let mut text = String::new();
    quote(command.get_program(), &mut text);
    for arg in command.get_args() {
        text.push(' ');
        quote(arg, &mut text);
    }
    text
}

fn quote(word: &OsStr, text: &mut String) {
    let word = word.to_string_lossy();
    let mut plain = !word.is_empty();
    for byte in word.bytes() {
        if !byte.is_ascii_alphanumeric() && !b"_-+=./,:@%".contains(&byte) {
            plain = false;
        }
    }
    if plain {
        text.push_str(&word);
    } else {
        text.push('\'');
        text.push_str(&word.replace('\'', "'\\''"));
        text.push('\'');
    }
}

/// Stops the build after a compiler run that failed: what failed and how (the exit status),
/// the command, the compiler's diagnostics as it printed them, and the hint as the last line.
pub fn failed_run(what: &str, status: &str, command: &str, diagnostics: &str, hint: &str) -> ! {
    let mut text = String::new();
    line(&mut text, &["morvel_macros: ", what, " (", status, "): ", command]);
    for diagnostic in diagnostics.lines() {
        if !diagnostic.trim().is_empty() {
            line(&mut text, &[diagnostic]);
        }
    }
    line(&mut text, &["morvel_macros: ", hint]);
    let _ = std::io::stderr().lock().write_all(text.as_bytes());
    std::process::exit(1)
}

/// The first of `flags` (a word and the variable it comes from) that the first error in
/// `diagnostics` names: a flag the compiler rejects, a file it brings in, or `-Werror` in a
/// warning made an error.
pub fn flag_named<'a>(
    diagnostics: &str,
    flags: &'a [(String, String)],
) -> Option<&'a (String, String)> {
    let mut error = diagnostics;
    for text_line in diagnostics.lines() {
        if text_line.contains("error") {
            error = text_line;
            break;
        }
    }
    flags.iter().find(|flag| names(error, &flag.0))
}

/// Whether `text` holds `word` as a word of its own: between quotes, brackets or spaces, or as
/// a file name before the `:` or `(` of a location.
fn names(text: &str, word: &str) -> bool {
    let mut from = 0;
    while let Some(at) = text[from..].find(word) {
        let start = from + at;
        let end = start + word.len();
        let before = text[..start].chars().next_back();
        let after = text[end..].chars().next();
        let opens = before.map_or(true, |c| " '\"`‘[(<=".contains(c));
        let closes = after.map_or(true, |c| " '\"`’]):=,(".contains(c));
        if opens && closes {
            return true;
        }
        from = end;
    }
    false
}
