//! Asking the configured compiler what it is, in one preprocessor run with every flag the
//! compile gets but the language's: its family and version, checked against the minimum the
//! core needs, and the C++ standard library it builds against.
//!
//! Plain cc hands any compiler the sources, and one too old for C++20 answers with pages of
//! errors about what it lacks; the probe turns that into one line naming the compiler, its
//! version and the minimum. And cc picks the C++ runtime to link from the target alone
//! (`CXXSTDLIB` aside), so a compiler told to use libc++ in `CXX` or `CXXFLAGS` would get
//! libstdc++ linked; the library headers the compiler actually reads say which it is.

use std::fs;
use std::path::Path;

use crate::report::{command_line, emit, fail, failed_run, flag_named, run, MINIMUM, SET_CXX};
use crate::variables::{user_flags, variable};

/// The compiler cc picks for `build`, with its flags.
pub fn tool(build: &cc::Build) -> cc::Tool {
    match build.try_get_compiler() {
        Ok(tool) => tool,
        Err(error) => fail(&["morvel_macros cannot find a C++ compiler: ", &error.to_string()]),
    }
}

/// The compiler as the user named it: the variable cc took it from, with its wrapper and
/// flags (`ccache g++`, `clang++ -stdlib=libc++`), or the compiler cc found.
pub fn tool_name(tool: &cc::Tool) -> String {
    let wrapped = tool.cc_env();
    if !wrapped.is_empty() {
        return wrapped.to_string_lossy().into_owned();
    }
    match variable("CXX") {
        Some((_, value)) if !value.trim().is_empty() => value.trim().to_owned(),
        _ => tool.path().display().to_string(),
    }
}

pub const LIBCXX: &str = "libc++";
pub const LIBSTDCXX: &str = "libstdc++";
pub const MSVC_STL: &str = "the MSVC STL";

/// What the probe found.
pub struct Compiler {
    /// The family as its users call it (`g++`, `clang`, `Apple clang`, `MSVC`), or empty when
    /// the compiler answers as none of them.
    pub family: &'static str,
    /// Its version numbers, dot-separated.
    pub version: String,
    /// `LIBCXX`, `LIBSTDCXX`, `MSVC_STL`, or empty when the headers are none of these.
    pub runtime: &'static str,
}

// What the probe prints, preprocessed, on the line after each marker: the family and the
// version numbers, then the standard library, whose configuration header `<cstddef>` includes.
const PROBE: &str = "#include <cstddef>
morvel_compiler
#if defined(__clang__) && defined(__apple_build_version__)
apple __clang_major__ __clang_minor__ __clang_patchlevel__
#elif defined(__clang__)
clang __clang_major__ __clang_minor__ __clang_patchlevel__
#elif defined(_MSC_VER)
msvc _MSC_VER
#elif defined(__GNUC__)
gcc __GNUC__ __GNUC_MINOR__ __GNUC_PATCHLEVEL__
#endif
morvel_runtime
#if defined(_LIBCPP_VERSION)
libcxx
#elif defined(__GLIBCXX__)
libstdcxx
#elif defined(_MSVC_STL_VERSION)
msvcstl
#endif
";

// Preprocesses the probe with `tool`, which has every flag of the compile but the language
// flags, which a compiler too old for them would reject before printing anything, and stops
// the build with one line when the compiler is older than what the core needs. A probe that
// fails stops it with the compiler's own messages.
pub fn probe(tool: &cc::Tool, name: &str, out_dir: &Path, out: &mut String) -> Compiler {
    let probe = out_dir.join("compiler_probe.cpp");
    fs::write(&probe, PROBE).expect("write the compiler probe");
    let mut command = tool.to_command();
    command.arg("-E").arg(&probe);
    let output = run(&mut command, name, out);
    if !output.status.success() {
        let stderr = String::from_utf8_lossy(&output.stderr);
        let flags = user_flags(tool);
        let hint = match flag_named(&stderr, &flags) {
            Some((flag, variable)) => flag_hint(flag, variable),
            // No standard library: a compiler installed without its development files, or
            // told to use one (`-stdlib=libc++`) that is not installed.
            None if stderr.contains("cstddef") => [
                "`",
                name,
                "` finds no C++ standard library (`<cstddef>`): install the one it uses, or ",
                SET_CXX,
                " that has one",
            ]
            .concat(),
            None => SET_CXX.to_owned(),
        };
        let status = output.status.to_string();
        let command = command_line(&command);
        failed_run("the C++ compiler failed on a test file", &status, &command, &stderr, &hint);
    }
    let text = String::from_utf8_lossy(&output.stdout);
    let runtime = match after_marker(&text, "morvel_runtime") {
        Some("libcxx") => LIBCXX,
        Some("libstdcxx") => LIBSTDCXX,
        Some("msvcstl") => MSVC_STL,
        _ => "",
    };
    let mut compiler = Compiler { family: "", version: String::new(), runtime };
    // A compiler that answers none of these goes on to the compile, which speaks for itself.
    let Some(version) = after_marker(&text, "morvel_compiler") else { return compiler };
    let mut fields = version.split_whitespace();
    let (family, minimum) = match fields.next().unwrap_or("") {
        "gcc" => ("g++", 11),
        "clang" => ("clang", 16),
        "apple" => ("Apple clang", 15),
        "msvc" => ("MSVC", 1930),
        _ => return compiler,
    };
    let numbers: Vec<&str> = fields.collect();
    compiler.family = family;
    compiler.version = numbers.join(".");
    let major: u32 = numbers.first().and_then(|number| number.parse().ok()).unwrap_or(0);
    if major < minimum {
        // The command that told the version, for cargo to show with the one line.
        emit(&["running: ", &command_line(&command), "\n"].concat());
        fail(&["morvel_macros ", MINIMUM, "; `", name, "` is ", family, " ", &compiler.version]);
    }
    compiler
}

/// The first line of preprocessed `text` after the line `marker` that holds more than
/// whitespace or a line marker, trimmed.
fn after_marker<'a>(text: &'a str, marker: &str) -> Option<&'a str> {
    let mut lines = text.lines();
    while let Some(text_line) = lines.next() {
        if text_line.trim() == marker {
            let next = lines.find(|next| !next.trim().is_empty() && !next.starts_with('#'))?;
            return Some(next.trim());
        }
    }
    None
}

/// The last line of a failure whose first error names `flag`, from `variable`.
pub fn flag_hint(flag: &str, variable: &str) -> String {
    [
        "the first error names `",
        flag,
        "`, which ",
        variable,
        " passes to the compiler: change ",
        variable,
    ]
    .concat()
}
