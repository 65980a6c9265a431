//! Compiles the C++ core (`morvel_core/` and `src/`) into a static library that the
//! proc-macro crate links. The source lexer is left out: it serves the tool and the tests,
//! and the compiler hands the macros tokens already lexed.
//!
//! The `cc` crate finds the C++ compiler and the archiver the way every build script does
//! (`CXX`, `HOST_CXX`, `CXX_<target>`, `CXXFLAGS` and their scoped forms, a wrapper such as
//! `ccache` in `CXX`, MSVC through the Visual Studio installation, `AR`), gives the flags of
//! its family, archives the objects and links the C++ runtime (`CXXSTDLIB`, or the platform's).
//! What this script adds: a version probe, so that a compiler below the minimum stops the
//! build with one line instead of pages of errors; and the compile itself, because the core's
//! headers cost more to compile than most of its sources: the sources go into a few unity
//! files, each `#include`-ing a share of them, as many as cargo gives jobs (at least two, at
//! most `MAX_UNITS`), compiled at once but never more than `NUM_JOBS` at a time, all at -Og
//! (MSVC, which has none, at -O1). With GCC's `libstdc++.a` at hand the C++ runtime
//! is linked in statically, which spares the compiler loading `libstdc++.so` into its process
//! for the macros.
//!
//! Every cold build compiles this script before anything else, so it is written for its own
//! compile time too: plain loops and one output buffer instead of iterator chains, closures
//! and a formatting macro per line, which take its compile from about 0.43 to 0.32 s.

use std::env;
use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Child, Stdio};

const SOURCE_DIRS: [&str; 2] = ["morvel_core", "src"];
// Sources of the source lexer, relative to the crate root.
const LEXER_ONLY: [&str; 4] = [
    "src/proc_macro/number_lexer.cpp",
    "src/proc_macro/quoted_lexer.cpp",
    "src/proc_macro/source_lexer.cpp",
    "src/proc_macro/unicode_ident.cpp",
];
// The sources shared out among unity files of their own: the description compiler's, which
// weigh more per byte than the rest, and the code that only an error reaches, which a valid
// literal never runs: the error itself, and the printer that quotes tokens in its messages.
// Kept apart, they share their headers with each other; on two cores the two files then take
// 1.52 and 1.32 s of CPU, against 1.69 and 1.40 with the printer among the rest and 1.9 and
// 2.0 s (wall) with all the sources shared out together.
const APART: [&str; 4] = [
    "src/format_description",
    "src/format_description_macro.cpp",
    "src/error.cpp",
    "src/proc_macro/printer.cpp",
];
const MAX_UNITS: usize = 16;
// What a byte of a source weighs against a byte of a header in a unity file's cost: a header
// is mostly declarations, parsed once, while a source's functions are compiled and optimised.
// Counting a source's bytes four times instead of once took the slowest of fifteen files,
// compiled alone, from 1.55-1.61 s to 1.26 s.
const SOURCE_WEIGHT: u64 = 4;
const LIBRARY: &str = "morvel_macros_core";

/// A source to compile, with what it would cost in a unity file of its own: its bytes, weighed
/// by `SOURCE_WEIGHT`, and those of the project headers it includes, directly or not.
struct Source {
    path: PathBuf,
    cost: u64,
    /// Indexes into the list of every project header.
    headers: Vec<usize>,
}

/// A project header and its size in bytes.
struct Header {
    path: PathBuf,
    size: u64,
}

/// A unity file in the making: its sources, the headers they include and what it costs.
struct Unit {
    members: Vec<PathBuf>,
    parsed: Vec<bool>,
    cost: u64,
}

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let mut out = String::from("cargo:rerun-if-changed=build.rs\n");
    for dir in SOURCE_DIRS {
        line(&mut out, &["cargo:rerun-if-changed=", dir]);
    }
    rerun_if_tool_variables_change(&mut out);

    let mut paths = Vec::new();
    for dir in SOURCE_DIRS {
        collect_sources(&root, Path::new(dir), &mut paths);
    }
    let mut headers = Vec::new();
    let mut light = Vec::new();
    let mut hot = Vec::new();
    for (path, size) in paths {
        let mut source = Source { path, cost: SOURCE_WEIGHT * size, headers: Vec::new() };
        include_closure(&root, &source.path, &mut headers, &mut source.headers);
        for &header in &source.headers {
            source.cost += headers[header].size;
        }
        if APART.iter().any(|part| source.path.starts_with(part)) {
            light.push(source);
        } else {
            hot.push(source);
        }
    }

    let jobs = env::var("NUM_JOBS").ok().and_then(|jobs| jobs.parse().ok()).unwrap_or(1);
    let count = usize::clamp(jobs, 2, MAX_UNITS);
    let light_cost = total_cost(&light);
    let total = (light_cost + total_cost(&hot)).max(1);
    let light_units =
        ((count as u64 * light_cost + total / 2) / total).clamp(1, count as u64 - 1) as usize;
    let mut units = split(light, &headers, light_units);
    units.append(&mut split(hot, &headers, count - light_units));

    // cc's default flags for the target (position-independent code, the target's ABI, MSVC's
    // runtime), without the debug information and warnings it would add for cargo's profile:
    // the optimisation level is this script's. -Og compiles the core in a tenth to a fifth less
    // time than -O1 (two cores: 1.93 against 2.05-2.2 s), which every cold build of every user
    // pays; the literal macros' expansion costs about a tenth more (0.92x the lean pure-Rust
    // macros' at -O1, 1.01x and 1.06x at -Og, 11 rounds alternated with them each), under the
    // bar of 1.10x.
    let mut build = cc::Build::new();
    build.cpp(true).cargo_metadata(false).debug(false).warnings(false).extra_warnings(false);
    build.opt_level_str("1").include(&root);
    let plain = tool(&build);
    let name = tool_name(&plain);
    check_version(&plain, &name, &out_dir);
    let msvc = plain.is_like_msvc();
    if msvc {
        build.flag("-std:c++20").flag("-EHsc").flag("-utf-8").flag("-permissive-");
        build.flag("-Zc:__cplusplus");
    } else {
        // The level comes before `CXXFLAGS`, which can override it. MSVC has no -Og and keeps
        // -O1.
        build.flag("-std=c++20").flag("-fvisibility=hidden").opt_level_str("g");
    }
    let compiler = tool(&build);
    // Asked before the compilers start, so that it does not run beside them.
    let runtime = if msvc { None } else { static_runtime(&compiler) };

    let mut compiles: Vec<(PathBuf, Child)> = Vec::new();
    let mut failures = String::new();
    let mut objects = Vec::new();
    for (i, unit) in units.iter().enumerate() {
        if unit.members.is_empty() {
            continue;
        }
        if compiles.len() == jobs.max(1) {
            let (path, child) = compiles.remove(0);
            finish(&path, child, &mut out, &mut failures, &mut objects);
        }
        let path = write_unit(&out_dir, i, &unit.members);
        let mut command = compiler.to_command();
        let object = path.with_extension("o");
        if msvc {
            let mut output = std::ffi::OsString::from("-Fo");
            output.push(&object);
            command.arg(output);
        } else {
            command.arg("-o").arg(&object);
        }
        command.arg("-c").arg(&path).stdout(Stdio::piped()).stderr(Stdio::piped());
        match command.spawn() {
            Ok(child) => compiles.push((path, child)),
            Err(error) => cannot_run(&name, &error.to_string()),
        }
    }
    for (path, child) in compiles {
        finish(&path, child, &mut out, &mut failures, &mut objects);
    }
    if !failures.is_empty() {
        emit(&out);
        fail(&["morvel_macros: the C++ compiler `", &name, "` failed on ", &failures]);
    }
    emit(&out);

    // cc archives the objects and links the library, then the C++ runtime it depends on. It
    // writes the archive (`ar cq`) and then indexes it (`ar s`), and GNU ar indexes on every
    // write, loading for it the linker plugins installed beside it (LLVM's, wherever clang is:
    // about 0.1 s a run). So GNU ar is told not to index the first time (`-S`); an archiver
    // that does not take the flag fails at once, and the archive is made again without it.
    let unindexed = !msvc && archiver_is_gnu_ar();
    let mut archive = archive_build(&objects, runtime.is_some(), &compiler);
    if unindexed {
        archive.ar_flag("-S");
    }
    if !unindexed || archive.try_compile(LIBRARY).is_err() {
        archive_build(&objects, runtime.is_some(), &compiler).compile(LIBRARY);
    }
    if let Some(dir) = runtime {
        let dir = dir.display().to_string();
        emit(
            &["cargo:rustc-link-search=native=", &dir, "\ncargo:rustc-link-lib=static=stdc++\n"]
                .concat(),
        );
    }
}

/// What archives `objects` into the library and links the C++ runtime: none when it is
/// linked in statically.
fn archive_build(objects: &[PathBuf], static_runtime: bool, compiler: &cc::Tool) -> cc::Build {
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in objects {
        archive.object(object);
    }
    if static_runtime {
        archive.cpp_link_stdlib(None);
    } else if asks_for_libcxx(compiler) && !variable_set("CXXSTDLIB") {
        // Compiled against libc++ (`CXXFLAGS=-stdlib=libc++`), the core must link it, whatever
        // the platform's default is.
        archive.cpp_link_stdlib(Some("c++"));
    }
    archive
}

// Whether cc archives with the host's own `ar` and that is GNU ar: a native Linux build with
// no archiver named in any of the variables cc reads.
fn archiver_is_gnu_ar() -> bool {
    let target = env::var("TARGET").unwrap_or_default();
    if env::var("HOST").ok().as_deref() != Some(target.as_str())
        || !target.contains("linux")
        || target.contains("android")
        || variable_set("AR")
    {
        return false;
    }
    match std::process::Command::new("ar").arg("--version").output() {
        Ok(output) => output.status.success() && output.stdout.starts_with(b"GNU ar"),
        Err(_) => false,
    }
}

/// Asks cargo to run the script again when a variable that cc reads to pick the compiler, its
/// flags, the runtime or the archiver changes, in each of the forms cc reads it in.
fn rerun_if_tool_variables_change(out: &mut String) {
    let target = env::var("TARGET").unwrap_or_default();
    let underscored = target.replace('-', "_");
    let scope =
        if env::var("HOST").ok().as_deref() == Some(target.as_str()) { "HOST_" } else { "TARGET_" };
    for name in ["CXX", "CXXFLAGS", "CXXSTDLIB", "AR"] {
        line(out, &["cargo:rerun-if-env-changed=", name]);
        line(out, &["cargo:rerun-if-env-changed=", scope, name]);
        line(out, &["cargo:rerun-if-env-changed=", name, "_", &target]);
        line(out, &["cargo:rerun-if-env-changed=", name, "_", &underscored]);
    }
    out.push_str("cargo:rerun-if-env-changed=CRATE_CC_NO_DEFAULTS\n");
}

/// The compiler cc picks for `build`, with its flags.
fn tool(build: &cc::Build) -> cc::Tool {
    match build.try_get_compiler() {
        Ok(tool) => tool,
        Err(error) => fail(&["morvel_macros cannot find a C++ compiler: ", &error.to_string()]),
    }
}

/// The compiler as the user named it: with its wrapper, such as `ccache g++`.
fn tool_name(tool: &cc::Tool) -> String {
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
fn check_version(tool: &cc::Tool, name: &str, out_dir: &Path) {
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

// Waits for the compile of `unit`, hands its diagnostics to cargo as warnings, and records the
// object or the failure.
fn finish(
    unit: &Path,
    child: Child,
    out: &mut String,
    failures: &mut String,
    objects: &mut Vec<PathBuf>,
) {
    let output = match child.wait_with_output() {
        Ok(output) => output,
        Err(error) => {
            fail(&["morvel_macros cannot wait for the C++ compiler: ", &error.to_string()])
        }
    };
    let name = unit.display().to_string();
    // MSVC prints its diagnostics on stdout, after the name of the file it compiles.
    let file = unit.file_name().map(|file| file.to_string_lossy().into_owned()).unwrap_or_default();
    let mut header = false;
    for stream in [&output.stdout, &output.stderr] {
        for diagnostic in String::from_utf8_lossy(stream).lines() {
            if diagnostic.trim().is_empty() || diagnostic == file {
                continue;
            }
            if !header {
                line(out, &["cargo:warning=", &name, ":"]);
                header = true;
            }
            line(out, &["cargo:warning=", diagnostic]);
        }
    }
    if output.status.success() {
        objects.push(unit.with_extension("o"));
    } else {
        failures.push_str(if failures.is_empty() { "" } else { ", " });
        failures.push_str(&file);
    }
}

/// Appends the pieces and a line break.
fn line(out: &mut String, pieces: &[&str]) {
    for piece in pieces {
        out.push_str(piece);
    }
    out.push('\n');
}

/// Hands cargo the script's output.
fn emit(out: &str) {
    let _ = std::io::stdout().lock().write_all(out.as_bytes());
}

/// Stops the build with one line on stderr, which cargo shows under the script's name.
fn fail(pieces: &[&str]) -> ! {
    let mut text = String::new();
    line(&mut text, pieces);
    let _ = std::io::stderr().lock().write_all(text.as_bytes());
    std::process::exit(1)
}

const SET_CXX: &str = "set CXX to a C++20 compiler";

fn cannot_run(name: &str, error: &str) -> ! {
    fail(&["morvel_macros cannot run the C++ compiler `", name, "` (", SET_CXX, "): ", error])
}

// Every `.cpp` under `dir` but the source lexer's, as a path relative to `root` with its size
// in bytes, kept in path order so that the split is the same every time.
fn collect_sources(root: &Path, dir: &Path, sources: &mut Vec<(PathBuf, u64)>) {
    let Ok(entries) = fs::read_dir(root.join(dir)) else { return };
    for entry in entries {
        let entry = entry.expect("read a source directory");
        let path = dir.join(entry.file_name());
        let metadata = entry.metadata().expect("read a source's metadata");
        if metadata.is_dir() {
            collect_sources(root, &path, sources);
        } else if path.extension().is_some_and(|ext| ext == "cpp")
            && !LEXER_ONLY.iter().any(|lexer| Path::new(lexer) == path)
        {
            let at = sources.partition_point(|(known, _)| *known < path);
            sources.insert(at, (path, metadata.len()));
        }
    }
}

fn total_cost(sources: &[Source]) -> u64 {
    let mut sum = 0;
    for source in sources {
        sum += source.cost;
    }
    sum
}

// Shares `sources` out among `count` unity files. A unity file costs
// mostly the headers it parses, each once however many of its sources include them, so its
// cost is estimated as the weighed bytes of its sources and the bytes of the distinct project
// headers they include. The sources go costliest first, each to the file it would make the
// least costly, which is usually one that already has its headers. Against shares of source
// bytes alone this takes a fifth off the slowest file on all cores, and a tenth on two.
fn split(sources: Vec<Source>, headers: &[Header], count: usize) -> Vec<Unit> {
    // Costliest first; equal costs in path order, as they come.
    let mut ordered: Vec<Source> = Vec::with_capacity(sources.len());
    for source in sources {
        let at = ordered.partition_point(|known| known.cost >= source.cost);
        ordered.insert(at, source);
    }
    let mut units = Vec::with_capacity(count);
    for _ in 0..count {
        units.push(Unit { members: Vec::new(), parsed: vec![false; headers.len()], cost: 0 });
    }
    for source in ordered {
        let mut best = 0;
        let mut best_cost = u64::MAX;
        for (i, unit) in units.iter().enumerate() {
            // What the file would cost with this source: its headers already there cost
            // nothing.
            let mut cost = unit.cost + source.cost;
            for &header in &source.headers {
                if unit.parsed[header] {
                    cost -= headers[header].size;
                }
            }
            if cost < best_cost {
                best = i;
                best_cost = cost;
            }
        }
        let unit = &mut units[best];
        unit.cost = best_cost;
        for &header in &source.headers {
            unit.parsed[header] = true;
        }
        unit.members.push(source.path);
    }
    units
}

// Adds to `included` the project headers that `file` includes (`#include "path"`, a path from
// the crate root), directly or through other headers, as indexes into `headers`, to which
// each header is added the first time any file includes it.
fn include_closure(root: &Path, file: &Path, headers: &mut Vec<Header>, included: &mut Vec<usize>) {
    let Ok(text) = fs::read_to_string(root.join(file)) else { return };
    for text_line in text.lines() {
        let Some(rest) = text_line.trim_start().strip_prefix("#include \"") else { continue };
        let Some(end) = rest.find('"') else { continue };
        let header = Path::new(&rest[..end]);
        let mut index = headers.len();
        for (i, known) in headers.iter().enumerate() {
            if known.path == header {
                index = i;
            }
        }
        if index == headers.len() {
            let size = fs::metadata(root.join(header)).map_or(0, |metadata| metadata.len());
            headers.push(Header { path: header.to_path_buf(), size });
        }
        if !included.contains(&index) {
            included.push(index);
            include_closure(root, header, headers, included);
        }
    }
}

// Writes unity file `index` of `members`, in path order, and returns its path. The file is
// rewritten only when its text changes, so that a second build compiles nothing.
fn write_unit(out_dir: &Path, index: usize, members: &[PathBuf]) -> PathBuf {
    let mut sorted: Vec<&PathBuf> = Vec::with_capacity(members.len());
    for member in members {
        let at = sorted.partition_point(|known| *known < member);
        sorted.insert(at, member);
    }
    // Each named from the package root, which is on the include path, with `/` between the
    // names: the text is the same wherever the package is, and no drive letter, `\`, space or
    // character beyond ASCII of the package's own path has to pass through an `#include`.
    let mut text = String::new();
    for member in sorted {
        let names: Vec<_> = member.iter().map(|name| name.to_string_lossy()).collect();
        line(&mut text, &["#include \"", &names.join("/"), "\""]);
    }
    let path = out_dir.join(["unit", &index.to_string(), ".cpp"].concat());
    if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
        fs::write(&path, text).expect("write a unity file");
    }
    path
}

// The directory of the compiler's static C++ runtime, when cc would link GCC's libstdc++ on
// Linux and the compiler has its `libstdc++.a`.
fn static_runtime(compiler: &cc::Tool) -> Option<PathBuf> {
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

fn asks_for_libcxx(compiler: &cc::Tool) -> bool {
    compiler.args().iter().any(|flag| flag == "-stdlib=libc++")
}

// Whether the variable `name` is set in any of the forms cc reads it in: `<name>_<target>`,
// with the target's dashes or underscores, `HOST_<name>` or `TARGET_<name>`, and `<name>`.
fn variable_set(name: &str) -> bool {
    let target = env::var("TARGET").unwrap_or_default();
    let underscored = target.replace('-', "_");
    [
        [name, "_", &target].concat(),
        [name, "_", &underscored].concat(),
        ["HOST_", name].concat(),
        ["TARGET_", name].concat(),
        name.to_owned(),
    ]
    .iter()
    .any(|form| env::var_os(form).is_some())
}
