//! Handing the objects and the C++ runtime to the proc macro's link.
//!
//! On Linux, rustc links through a GNU-style compiler driver, which takes objects as they are:
//! each is named to it as a verbatim static library (`-l:unit0.o`), so no archive is made.
//! Making one costs GNU ar two runs, and indexing it loads every linker plugin installed beside
//! ar (LLVM's, wherever clang is: 0.05 s on a machine with three of them), only for the linker
//! to take every member out again. Elsewhere, and where `CXXSTDLIB` or the target decides the
//! runtime as cc does it, cc archives the objects with the platform's archiver and links the
//! runtime; GNU ar is then told not to index the archive twice.

use std::env;
use std::path::{Path, PathBuf};

use crate::report::{emit, line};
use crate::runtime::Link;
use crate::variables::variable;

const LIBRARY: &str = "morvel_macros_core";

/// Links `objects`, from `out_dir`, and then the C++ runtime as `link` says.
pub fn link(objects: &[PathBuf], out_dir: &Path, link: &Link, msvc: bool) {
    let linux = linux_target();
    if linux && !msvc && !matches!(link, Link::Default) {
        let mut out = String::new();
        line(&mut out, &["cargo:rustc-link-search=native=", &out_dir.display().to_string()]);
        for object in objects {
            let name = object.file_name().map(|name| name.to_string_lossy()).unwrap_or_default();
            line(&mut out, &["cargo:rustc-link-lib=static:+verbatim=", &name]);
        }
        runtime_lines(link, &mut out);
        emit(&out);
        return;
    }
    let unindexed = linux && !msvc && archiver_is_gnu_ar();
    let mut archive = archive_build(objects, link);
    if unindexed {
        archive.ar_flag("-S");
    }
    if !unindexed || archive.try_compile(LIBRARY).is_err() {
        archive_build(objects, link).compile(LIBRARY);
    }
    // cc links the runtime it is told of, but not one linked in statically.
    if let Link::Static(_) = link {
        let mut out = String::new();
        runtime_lines(link, &mut out);
        emit(&out);
    }
}

// The lines that link the C++ runtime as `link` says, but for cc's own choice.
fn runtime_lines(link: &Link, out: &mut String) {
    match link {
        Link::Static(dir) => {
            line(out, &["cargo:rustc-link-search=native=", &dir.display().to_string()]);
            line(out, &["cargo:rustc-link-lib=static=stdc++"]);
        }
        Link::Named(name) => line(out, &["cargo:rustc-link-lib=", name]),
        Link::Default => {}
    }
}

/// What archives `objects` into the library and links the C++ runtime as `link` says: cc
/// links none when it is linked in statically.
fn archive_build(objects: &[PathBuf], link: &Link) -> cc::Build {
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in objects {
        archive.object(object);
    }
    match link {
        Link::Static(_) => {
            archive.cpp_link_stdlib(None);
        }
        Link::Named(name) => {
            archive.cpp_link_stdlib(Some(*name));
        }
        Link::Default => {}
    }
    archive
}

// Whether the proc macro is linked for Linux, whose linkers all take objects among the
// libraries. A proc macro is built for the host, which is the target its script is told of.
fn linux_target() -> bool {
    let target = env::var("TARGET").unwrap_or_default();
    target.contains("linux") && !target.contains("android")
}

// Whether cc archives a Linux build with the host's own `ar` and that is GNU ar: a native
// build with no archiver named in any of the variables cc reads.
fn archiver_is_gnu_ar() -> bool {
    if env::var("HOST").ok() != env::var("TARGET").ok() || variable("AR").is_some() {
        return false;
    }
    match std::process::Command::new("ar").arg("--version").output() {
        Ok(output) => output.status.success() && output.stdout.starts_with(b"GNU ar"),
        Err(_) => false,
    }
}
