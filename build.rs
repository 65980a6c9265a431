//! Compiles the C++ core (`morvel_core/` and `src/`) into a static library that the
//! proc-macro crate links. Every source file gets its own compiler process, as many at once
//! as cargo allows. `CXX` picks the compiler (default `c++`), `CXXFLAGS` adds flags, `AR`
//! picks the archiver (default `ar`).

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io::{self, Write};
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const SOURCE_DIRS: [&str; 2] = ["morvel_core", "src"];
const LIBRARY: &str = "morvel_macros_core";

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));

    println!("cargo:rerun-if-changed=build.rs");
    for dir in SOURCE_DIRS {
        println!("cargo:rerun-if-changed={dir}");
    }
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let mut sources = Vec::new();
    for dir in SOURCE_DIRS {
        collect_sources(&root.join(dir), &mut sources);
    }
    sources.sort();

    let object_dir = out_dir.join("objects");
    // Objects of files deleted since the last build must not reach the archive.
    let _ = fs::remove_dir_all(&object_dir);
    fs::create_dir_all(&object_dir).expect("create the object directory");
    let objects: Vec<PathBuf> = sources
        .iter()
        .enumerate()
        .map(|(i, source)| {
            let stem = source.file_stem().unwrap().to_string_lossy();
            object_dir.join(format!("{i:03}-{stem}.o"))
        })
        .collect();

    compile_all(&root, &sources, &objects);
    archive(&out_dir.join(format!("lib{LIBRARY}.a")), &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
    let target = env::var("TARGET").unwrap_or_default();
    let runtime =
        if target.contains("apple") || target.contains("freebsd") { "c++" } else { "stdc++" };
    println!("cargo:rustc-link-lib={runtime}");
}

fn collect_sources(dir: &Path, sources: &mut Vec<PathBuf>) {
    let Ok(entries) = fs::read_dir(dir) else { return };
    for entry in entries {
        let path = entry.expect("read a source directory").path();
        if path.is_dir() {
            collect_sources(&path, sources);
        } else if path.extension().is_some_and(|ext| ext == "cpp") {
            sources.push(path);
        }
    }
}

fn compile_all(root: &Path, sources: &[PathBuf], objects: &[PathBuf]) {
    let compiler = env::var_os("CXX").unwrap_or_else(|| OsString::from("c++"));
    let extra_flags: Vec<String> = env::var("CXXFLAGS")
        .map(|flags| flags.split_whitespace().map(str::to_owned).collect())
        .unwrap_or_default();
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse().ok())
        .or_else(|| thread::available_parallelism().ok().map(usize::from))
        .unwrap_or(1)
        .clamp(1, sources.len().max(1));

    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                let Some(source) = sources.get(i) else { break };
                let mut command = Command::new(&compiler);
                command
                    .args(["-std=c++23", "-O2", "-fPIC", "-c"])
                    .arg("-I")
                    .arg(root)
                    .args(&extra_flags)
                    .arg(source)
                    .arg("-o")
                    .arg(&objects[i]);
                let output = command.output().unwrap_or_else(|error| {
                    panic!("cannot run the C++ compiler {compiler:?} (set CXX): {error}")
                });
                report(source, &output);
                if !output.status.success() {
                    failures.lock().unwrap().push(source.display().to_string());
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    if !failures.is_empty() {
        panic!("the C++ compiler failed on: {}", failures.join(", "));
    }
}

// Compiler diagnostics show up in cargo's output as warnings; errors also fail the build.
fn report(source: &Path, output: &Output) {
    let stderr = String::from_utf8_lossy(&output.stderr);
    if stderr.trim().is_empty() {
        return;
    }
    // One lock for the whole report, so that parallel jobs do not interleave their lines.
    let mut out = io::stdout().lock();
    let _ = writeln!(out, "cargo:warning={}:", source.display());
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
