//! Compiles the C++ core (`morvel_core/` and `src/`) into a static library that the
//! proc-macro crate links. The source lexer is left out: it serves the tool and the tests,
//! and the compiler hands the macros tokens already lexed.
//!
//! The sources are compiled as a few unity files, each `#include`-ing a share of them, because
//! the core's headers cost more to compile than most of its sources: as many units as cargo
//! gives jobs (at least two, at most `MAX_UNITS`), each in its own compiler process. The
//! literal macros' path is optimised at -O1; the description compiler, a third of the compile
//! time, at -Og. `CXX` picks the compiler (default `c++`), `CXXFLAGS` adds flags, `AR` picks
//! the archiver (default `ar`).
//! With GCC's `libstdc++.a` at hand the C++ runtime is linked in statically, which spares the
//! compiler loading `libstdc++.so` into its process for the macros.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io::{self, Write};
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Output, Stdio};

const SOURCE_DIRS: [&str; 2] = ["morvel_core", "src"];
// Sources of the source lexer, relative to the crate root.
const LEXER_ONLY: [&str; 4] = [
    "src/proc_macro/number_lexer.cpp",
    "src/proc_macro/quoted_lexer.cpp",
    "src/proc_macro/source_lexer.cpp",
    "src/proc_macro/unicode_ident.cpp",
];
// The description compiler's sources: compiled at -Og, which takes a fifth off their compile
// time for about 4 % more instructions in a `format_description!` expansion. The
// literal macros, of which a crate has many more, keep -O1.
const DESCRIPTION_COMPILER: [&str; 2] =
    ["src/format_description", "src/format_description_macro.cpp"];
const MAX_UNITS: usize = 16;
const LIBRARY: &str = "morvel_macros_core";

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let compiler = env::var_os("CXX").unwrap_or_else(|| OsString::from("c++"));

    println!("cargo:rerun-if-changed=build.rs");
    for dir in SOURCE_DIRS {
        println!("cargo:rerun-if-changed={dir}");
    }
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let mut sources = Vec::new();
    for dir in SOURCE_DIRS {
        collect_sources(&root, Path::new(dir), &mut sources);
    }
    sources.retain(|(path, _)| !LEXER_ONLY.iter().any(|lexer| Path::new(lexer) == path));
    sources.sort();

    let jobs = env::var("NUM_JOBS").ok().and_then(|jobs| jobs.parse().ok()).unwrap_or(1);
    let units = write_units(&root, &out_dir, &sources, jobs);
    let compiles: Vec<(PathBuf, Child)> = units
        .iter()
        .map(|(unit, level)| (unit.clone(), compile(&compiler, &root, unit, level)))
        .collect();
    let runtime = static_runtime(&compiler);
    let mut failures = Vec::new();
    for (unit, child) in compiles {
        let output = child.wait_with_output().unwrap_or_else(|error| {
            panic!("cannot run the C++ compiler {compiler:?} (set CXX): {error}")
        });
        report(&unit, &output);
        if !output.status.success() {
            failures.push(unit.display().to_string());
        }
    }
    if !failures.is_empty() {
        panic!("the C++ compiler failed on: {}", failures.join(", "));
    }
    let objects: Vec<PathBuf> = units.iter().map(|(unit, _)| unit.with_extension("o")).collect();
    archive(&out_dir.join(format!("lib{LIBRARY}.a")), &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
    match runtime {
        Some(dir) => {
            println!("cargo:rustc-link-search=native={}", dir.display());
            println!("cargo:rustc-link-lib=static=stdc++");
        }
        None => {
            let target = env::var("TARGET").unwrap_or_default();
            let shared = if target.contains("apple") || target.contains("freebsd") {
                "c++"
            } else {
                "stdc++"
            };
            println!("cargo:rustc-link-lib={shared}");
        }
    }
}

// Every `.cpp` under `dir`, as a path relative to `root` with its size in bytes.
fn collect_sources(root: &Path, dir: &Path, sources: &mut Vec<(PathBuf, u64)>) {
    let Ok(entries) = fs::read_dir(root.join(dir)) else { return };
    for entry in entries {
        let entry = entry.expect("read a source directory");
        let path = dir.join(entry.file_name());
        let metadata = entry.metadata().expect("read a source's metadata");
        if metadata.is_dir() {
            collect_sources(root, &path, sources);
        } else if path.extension().is_some_and(|ext| ext == "cpp") {
            sources.push((path, metadata.len()));
        }
    }
}

// A source with its estimated cost alone (its bytes and its headers') and its headers.
type Costed<'a> = (&'a PathBuf, u64, Vec<usize>);

// Shares the sources out among the unity files and returns the files' paths, each with the
// optimisation level to compile it at: the description compiler's sources and the others
// get files of their own, in proportion to their cost, at least one each. A file is rewritten
// only when its text changes.
fn write_units(
    root: &Path,
    out_dir: &Path,
    sources: &[(PathBuf, u64)],
    jobs: usize,
) -> Vec<(PathBuf, &'static str)> {
    // Every project header any source includes, with its size; a source's headers are indexes
    // into it.
    let mut headers: Vec<(PathBuf, u64)> = Vec::new();
    let (descriptions, literals): (Vec<Costed>, Vec<Costed>) = sources
        .iter()
        .map(|(path, size)| {
            let mut included = Vec::new();
            include_closure(root, path, &mut headers, &mut included);
            let alone = size + included.iter().map(|&h| headers[h].1).sum::<u64>();
            (path, alone, included)
        })
        .partition(|(path, _, _)| DESCRIPTION_COMPILER.iter().any(|part| path.starts_with(part)));
    let count = jobs.clamp(2, MAX_UNITS);
    let cost = |group: &[Costed]| group.iter().map(|(_, alone, _)| alone).sum::<u64>();
    let total = (cost(&descriptions) + cost(&literals)).max(1);
    let description_units =
        ((count as u64 * cost(&descriptions) + total / 2) / total).clamp(1, count as u64 - 1);
    let mut units = split(descriptions, &headers, description_units as usize)
        .into_iter()
        .map(|members| (members, "-Og"))
        .collect::<Vec<_>>();
    units.extend(
        split(literals, &headers, count - description_units as usize)
            .into_iter()
            .map(|members| (members, "-O1")),
    );
    let mut paths = Vec::new();
    for (i, (mut members, level)) in units.into_iter().enumerate() {
        if members.is_empty() {
            continue;
        }
        members.sort();
        let text: String = members
            .iter()
            .map(|path| format!("#include \"{}\"\n", root.join(path).display()))
            .collect();
        let path = out_dir.join(format!("unit{i}.cpp"));
        if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
            fs::write(&path, text).expect("write a unity file");
        }
        paths.push((path, level));
    }
    paths
}

// Shares `sources` out among `count` unity files. A unity file costs mostly the headers it
// parses, each once however many of its sources include them, so its cost is estimated as
// the bytes of its sources and of the distinct project headers they include. The sources go
// costliest first, each to the file it would make the least costly, which is usually one that
// already has its headers. Against shares of source bytes alone this takes a fifth off the
// slowest file on all cores, and a tenth on two.
fn split<'a>(
    mut sources: Vec<Costed<'a>>,
    headers: &[(PathBuf, u64)],
    count: usize,
) -> Vec<Vec<&'a PathBuf>> {
    // Costliest first; equal costs in path order, so that the split is the same every time.
    sources.sort_by(|a, b| b.1.cmp(&a.1).then_with(|| a.0.cmp(b.0)));
    let mut members: Vec<Vec<&PathBuf>> = vec![Vec::new(); count];
    let mut parsed = vec![vec![false; headers.len()]; count];
    let mut loads = vec![0u64; count];
    for (path, alone, included) in &sources {
        // What the file would cost with this source: its headers already there cost nothing.
        let load_with = |unit: usize| {
            let known: u64 =
                included.iter().filter(|&&h| parsed[unit][h]).map(|&h| headers[h].1).sum();
            loads[unit] + alone - known
        };
        let best = (0..count).min_by_key(|&unit| load_with(unit)).unwrap_or(0);
        loads[best] = load_with(best);
        members[best].push(path);
        for &h in included {
            parsed[best][h] = true;
        }
    }
    members
}

// Adds to `included` the project headers that `file` includes (`#include "path"`, a path from
// the crate root), directly or through other headers, as indexes into `headers`, to which
// each header is added the first time any file includes it.
fn include_closure(
    root: &Path,
    file: &Path,
    headers: &mut Vec<(PathBuf, u64)>,
    included: &mut Vec<usize>,
) {
    let Ok(text) = fs::read_to_string(root.join(file)) else { return };
    for line in text.lines() {
        let Some(rest) = line.trim_start().strip_prefix("#include \"") else { continue };
        let Some(end) = rest.find('"') else { continue };
        let header = Path::new(&rest[..end]);
        let index = match headers.iter().position(|(known, _)| known == header) {
            Some(index) => index,
            None => {
                let size = fs::metadata(root.join(header)).map_or(0, |metadata| metadata.len());
                headers.push((header.to_path_buf(), size));
                headers.len() - 1
            }
        };
        if !included.contains(&index) {
            included.push(index);
            include_closure(root, header, headers, included);
        }
    }
}

// At -O1 the literal macros' expansion costs about 0.5 % more instructions than at -O2, and
// the core compiles in about a fifth less time, which every cold build of every user pays.
fn compile(compiler: &OsString, root: &Path, unit: &Path, level: &str) -> Child {
    let extra_flags: Vec<String> = env::var("CXXFLAGS")
        .map(|flags| flags.split_whitespace().map(str::to_owned).collect())
        .unwrap_or_default();
    Command::new(compiler)
        .args(["-std=c++23", level, "-fPIC", "-fvisibility=hidden", "-c"])
        .arg("-I")
        .arg(root)
        .args(&extra_flags)
        .arg(unit)
        .arg("-o")
        .arg(unit.with_extension("o"))
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .unwrap_or_else(|error| {
            panic!("cannot run the C++ compiler {compiler:?} (set CXX): {error}")
        })
}

// The directory of the compiler's static C++ runtime, when it is GCC's and there is one.
fn static_runtime(compiler: &OsString) -> Option<PathBuf> {
    if env::var("CXXFLAGS").is_ok_and(|flags| flags.contains("-stdlib=libc++")) {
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

// Compiler diagnostics show up in cargo's output as warnings; errors also fail the build.
fn report(unit: &Path, output: &Output) {
    let stderr = String::from_utf8_lossy(&output.stderr);
    if stderr.trim().is_empty() {
        return;
    }
    let mut out = io::stdout().lock();
    let _ = writeln!(out, "cargo:warning={}:", unit.display());
    for line in stderr.lines() {
        let _ = writeln!(out, "cargo:warning={line}");
    }
}

fn archive(library: &Path, objects: &[PathBuf]) {
    let archiver = env::var_os("AR").unwrap_or_else(|| OsString::from("ar"));
    let _ = fs::remove_file(library);
    let status =
        Command::new(&archiver).arg("crs").arg(library).args(objects).status().unwrap_or_else(
            |error| panic!("cannot run the archiver {archiver:?} (set AR): {error}"),
        );
    assert!(status.success(), "{archiver:?} failed to build {}", library.display());
}
