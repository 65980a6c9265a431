//! Compiles the C++ core (`morvel_core/` and `src/`) into a static library that the
//! proc-macro crate links. The source lexer is left out: it serves the tool and the tests,
//! and the compiler hands the macros tokens already lexed.
//!
//! The sources are compiled as a few unity files, each `#include`-ing a share of them, because
//! the core's headers cost more to compile than most of its sources: as many units as cargo
//! gives jobs (at least two, at most `MAX_UNITS`), each in its own compiler process. The
//! literal macros' path is optimised at -O1; the description compiler, a third of the compile
//! time, and the code only errors reach, at -Og. `CXX` picks the compiler (default `c++`),
//! `CXXFLAGS` adds flags, `AR` picks the archiver (default `ar`).
//! With GCC's `libstdc++.a` at hand the C++ runtime is linked in statically, which spares the
//! compiler loading `libstdc++.so` into its process for the macros.
//!
//! Every cold build compiles this script before anything else, so it is written for its own
//! compile time too: plain loops and one output buffer instead of iterator chains, closures
//! and a formatting macro per line, which take its compile from about 0.43 to 0.32 s.

use std::env;
use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};

const SOURCE_DIRS: [&str; 2] = ["morvel_core", "src"];
// Sources of the source lexer, relative to the crate root.
const LEXER_ONLY: [&str; 4] = [
    "src/proc_macro/number_lexer.cpp",
    "src/proc_macro/quoted_lexer.cpp",
    "src/proc_macro/source_lexer.cpp",
    "src/proc_macro/unicode_ident.cpp",
];
// The sources compiled at -Og. The description compiler's: -Og takes a fifth off their
// compile time for about 4 % more instructions in a `format_description!` expansion, while the
// literal macros, of which a crate has many more, keep -O1. And the code that only an error
// reaches, which a valid literal never runs: the error itself, and the printer that quotes
// tokens in its messages. With them on this side, the two files of a two-core build take
// 2.7-3.1 s each instead of 2.4-2.8 and 3.3-3.5.
const AT_OG: [&str; 4] = [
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
    level: &'static str,
    members: Vec<PathBuf>,
    parsed: Vec<bool>,
    cost: u64,
}

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let compiler = env::var("CXX").unwrap_or_else(|_| String::from("c++"));
    let mut out = String::from("cargo:rerun-if-changed=build.rs\n");
    for dir in SOURCE_DIRS {
        line(&mut out, &["cargo:rerun-if-changed=", dir]);
    }
    out.push_str("cargo:rerun-if-env-changed=CXX\n");
    out.push_str("cargo:rerun-if-env-changed=CXXFLAGS\n");
    out.push_str("cargo:rerun-if-env-changed=AR\n");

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
        if AT_OG.iter().any(|part| source.path.starts_with(part)) {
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
    let mut units = split(light, &headers, light_units, "-Og");
    units.append(&mut split(hot, &headers, count - light_units, "-O1"));

    let flags = extra_flags();
    let mut compiles: Vec<(PathBuf, Child)> = Vec::new();
    for (i, unit) in units.iter().enumerate() {
        if unit.members.is_empty() {
            continue;
        }
        let path = write_unit(&root, &out_dir, i, &unit.members);
        let child = compile(&compiler, &root, &path, unit.level, &flags);
        compiles.push((path, child));
    }
    // Asked while the compilers run.
    let runtime = static_runtime(&compiler, &flags);

    let mut failures = String::new();
    let mut objects = Vec::new();
    for (unit, child) in compiles {
        let output = match child.wait_with_output() {
            Ok(output) => output,
            Err(error) => fail("cannot run the C++ compiler (set CXX)", &error.to_string()),
        };
        objects.push(unit.with_extension("o"));
        let unit = unit.display().to_string();
        // Compiler diagnostics show up in cargo's output as warnings; errors also fail the
        // build.
        let stderr = String::from_utf8_lossy(&output.stderr);
        if !stderr.trim().is_empty() {
            line(&mut out, &["cargo:warning=", &unit, ":"]);
            for diagnostic in stderr.lines() {
                line(&mut out, &["cargo:warning=", diagnostic]);
            }
        }
        if !output.status.success() {
            failures.push_str(if failures.is_empty() { "" } else { ", " });
            failures.push_str(&unit);
        }
    }
    if !failures.is_empty() {
        emit(&out);
        fail("the C++ compiler failed on", &failures);
    }
    let library = ["lib", LIBRARY, ".a"].concat();
    archive(&out_dir.join(library), &objects);

    let out_dir = out_dir.display().to_string();
    line(&mut out, &["cargo:rustc-link-search=native=", &out_dir]);
    line(&mut out, &["cargo:rustc-link-lib=static=", LIBRARY]);
    match runtime {
        Some(dir) => {
            line(&mut out, &["cargo:rustc-link-search=native=", &dir.display().to_string()]);
            out.push_str("cargo:rustc-link-lib=static=stdc++\n");
        }
        None => {
            let target = env::var("TARGET").unwrap_or_default();
            let shared = if target.contains("apple") || target.contains("freebsd") {
                "c++"
            } else {
                "stdc++"
            };
            line(&mut out, &["cargo:rustc-link-lib=", shared]);
        }
    }
    emit(&out);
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

fn fail(what: &str, detail: &str) -> ! {
    panic!("{what}: {detail}")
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

// Shares `sources` out among `count` unity files compiled at `level`. A unity file costs
// mostly the headers it parses, each once however many of its sources include them, so its
// cost is estimated as the weighed bytes of its sources and the bytes of the distinct project
// headers they include. The sources go costliest first, each to the file it would make the
// least costly, which is usually one that already has its headers. Against shares of source
// bytes alone this takes a fifth off the slowest file on all cores, and a tenth on two.
fn split(sources: Vec<Source>, headers: &[Header], count: usize, level: &'static str) -> Vec<Unit> {
    // Costliest first; equal costs in path order, as they come.
    let mut ordered: Vec<Source> = Vec::with_capacity(sources.len());
    for source in sources {
        let at = ordered.partition_point(|known| known.cost >= source.cost);
        ordered.insert(at, source);
    }
    let mut units = Vec::with_capacity(count);
    for _ in 0..count {
        units.push(Unit {
            level,
            members: Vec::new(),
            parsed: vec![false; headers.len()],
            cost: 0,
        });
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
fn write_unit(root: &Path, out_dir: &Path, index: usize, members: &[PathBuf]) -> PathBuf {
    let mut sorted: Vec<&PathBuf> = Vec::with_capacity(members.len());
    for member in members {
        let at = sorted.partition_point(|known| *known < member);
        sorted.insert(at, member);
    }
    let mut text = String::new();
    for member in sorted {
        line(&mut text, &["#include \"", &root.join(member).display().to_string(), "\""]);
    }
    let path = out_dir.join(["unit", &index.to_string(), ".cpp"].concat());
    if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
        fs::write(&path, text).expect("write a unity file");
    }
    path
}

fn extra_flags() -> Vec<String> {
    let mut flags = Vec::new();
    if let Ok(text) = env::var("CXXFLAGS") {
        for flag in text.split_whitespace() {
            flags.push(flag.to_owned());
        }
    }
    flags
}

// At -O1 the literal macros' expansion costs about 0.5 % more instructions than at -O2, and
// the core compiles in about a fifth less time, which every cold build of every user pays.
fn compile(compiler: &str, root: &Path, unit: &Path, level: &str, flags: &[String]) -> Child {
    let spawned = Command::new(compiler)
        .args(["-std=c++20", level, "-fPIC", "-fvisibility=hidden", "-c", "-I"])
        .arg(root)
        .args(flags)
        .arg(unit)
        .arg("-o")
        .arg(unit.with_extension("o"))
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn();
    match spawned {
        Ok(child) => child,
        Err(error) => fail("cannot run the C++ compiler (set CXX)", &error.to_string()),
    }
}

// The directory of the compiler's static C++ runtime, when it is GCC's and there is one.
fn static_runtime(compiler: &str, flags: &[String]) -> Option<PathBuf> {
    if flags.iter().any(|flag| flag == "-stdlib=libc++") {
        return None;
    }
    let output = Command::new(compiler).arg("-print-file-name=libstdc++.a").output().ok()?;
    let path = PathBuf::from(String::from_utf8(output.stdout).ok()?.trim());
    // Without the file, the compiler prints the bare name back.
    if !output.status.success() || !path.is_absolute() || !path.exists() {
        return None;
    }
    path.parent().map(Path::to_path_buf)
}

fn archive(library: &Path, objects: &[PathBuf]) {
    let archiver = env::var("AR").unwrap_or_else(|_| String::from("ar"));
    let _ = fs::remove_file(library);
    match Command::new(&archiver).arg("crs").arg(library).args(objects).status() {
        Ok(status) if status.success() => {}
        Ok(_) => fail("the archiver failed to build", &library.display().to_string()),
        Err(error) => fail("cannot run the archiver (set AR)", &error.to_string()),
    }
}
