//! Asking the configured compiler what it is: its family and version, checked against the
//! minimum the core needs, and where its static C++ runtime lies.
//!
//! Plain cc hands any compiler the sources, and one too old for C++20 answers with pages of
//! errors about what it lacks; a probe preprocessed first turns that into one line naming the
//! compiler, its version and the minimum.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};

use crate::report::{cannot_run, fail, SET_CXX};
use crate::variables::variable_set;

/// The compiler cc picks for `build`, with its flags.
pub fn tool(build: &cc::Build) -> cc::Tool {
    match build.try_get_compiler() {
        Ok(tool) => tool,
        Err(error) => fail(&["morvel_macros cannot find a C++ compiler: ", &error.to_string()]),
    }
}

/// The compiler as the user named it: with its wrapper, such as `ccache g++`.
pub fn tool_name(tool: &cc::Tool) -> String {
    let wrapped = tool.cc_env();
    if wrapped.is_empty() {
        tool.path().display().to_string()
    } else {
        wrapped.to_string_lossy().into_owned()
    }
}

// What the version probe prints, preprocessed, on the line after its marker: the family and
// the version numbers.
const PROBE: &str = "morvel_compiler
#if defined(__clang__) && defined(__apple_build_version__)
apple __clang_major__ __clang_minor__ __clang_patchlevel__
#elif defined(__clang__)
clang __clang_major__ __clang_minor__ __clang_patchlevel__
#elif defined(_MSC_VER)
msvc _MSC_VER
#elif defined(__GNUC__)
gcc __GNUC__ __GNUC_MINOR__ __GNUC_PATCHLEVEL__
#endif
";
const MINIMUM: &str =
    "needs a C++20 compiler: g++ 11 or newer, clang 16 or newer (Apple clang 15), or MSVC 2022";

// Stops the build with one line when the compiler is older than what the core needs, which
// would otherwise show as pages of errors on what it lacks. The probe is preprocessed without
// the language flags, which a compiler too old for them would reject before printing anything.
pub fn check_version(tool: &cc::Tool, name: &str, out_dir: &Path) {
    let probe = out_dir.join("version_probe.cpp");
    fs::write(&probe, PROBE).expect("write the version probe");
    let output = match tool.to_command().arg("-E").arg(&probe).output() {
        Ok(output) => output,
        Err(error) => cannot_run(name, &error.to_string()),
    };
    let text = String::from_utf8_lossy(&output.stdout);
    if !output.status.success() {
        let stderr = String::from_utf8_lossy(&output.stderr);
        let first = stderr.lines().find(|text_line| !text_line.trim().is_empty()).unwrap_or("");
        let status = output.status.to_string();
        let separator = if first.is_empty() { "" } else { ": " };
        let why = [status.as_str(), separator, first.trim()].concat();
        fail(&[
            "morvel_macros: the C++ compiler `",
            name,
            "` failed on a test file (",
            &why,
            "); ",
            SET_CXX,
        ]);
    }
    let mut version = None;
    let mut lines = text.lines();
    while let Some(text_line) = lines.next() {
        if text_line.trim() == "morvel_compiler" {
            version = lines.find(|next| !next.trim().is_empty() && !next.starts_with('#'));
            break;
        }
    }
    // A compiler that answers none of these goes on to the compile, which speaks for itself.
    let Some(version) = version else { return };
    let mut fields = version.split_whitespace();
    let family = fields.next().unwrap_or("");
    let numbers: Vec<&str> = fields.collect();
    let major: u32 = numbers.first().and_then(|number| number.parse().ok()).unwrap_or(0);
    let (shown, minimum) = match family {
        "gcc" => ("g++", 11),
        "clang" => ("clang", 16),
        "apple" => ("Apple clang", 15),
        "msvc" => ("MSVC", 1930),
        _ => return,
    };
    if major < minimum {
        let number = numbers.join(".");
        fail(&["morvel_macros ", MINIMUM, "; `", name, "` is ", shown, " ", &number]);
    }
}

// The directory of the compiler's static C++ runtime, when cc would link GCC's libstdc++ on
// Linux and the compiler has its `libstdc++.a`.
pub fn static_runtime(compiler: &cc::Tool) -> Option<PathBuf> {
    let target = env::var("TARGET").unwrap_or_default();
    if !target.contains("linux") || target.contains("android") {
        return None;
    }
    if variable_set("CXXSTDLIB") || asks_for_libcxx(compiler) {
        return None;
    }
    let output = compiler.to_command().arg("-print-file-name=libstdc++.a").output().ok()?;
    let path = PathBuf::from(String::from_utf8(output.stdout).ok()?.trim());
    // Without the file, the compiler prints the bare name back.
    if !output.status.success() || !path.is_absolute() || !path.exists() {
        return None;
    }
    path.parent().map(Path::to_path_buf)
}

pub fn asks_for_libcxx(compiler: &cc::Tool) -> bool {
    compiler.args().iter().any(|flag| flag == "-stdlib=libc++")
}
