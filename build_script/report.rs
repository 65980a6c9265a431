//! What the script tells cargo and the user: its output for cargo, gathered in one buffer and
//! written at once, and the one line that stops the build.
//!
//! Plain cc panics on a failure, which shows as a Rust backtrace hint around the compiler's
//! text; a build script that ends with one line of its own can say what the user should do.

use std::io::Write;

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

pub fn cannot_run(name: &str, error: &str) -> ! {
    fail(&["morvel_macros cannot run the C++ compiler `", name, "` (", SET_CXX, "): ", error])
}
