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
    let runtime = match link {
        Link::Static(dir) => ["cargo:rustc-link-search=native=", &dir.display().to_string(), "\n"]
            .concat()
            + "cargo:rustc-link-lib=static=stdc++\n",
        Link::Named(name) => ["cargo:rustc-link-lib=", name, "\n"].concat(),
        Link::Default => String::new(),
    };
    if !msvc && target_links_objects() && !matches!(link, Link::Default) {
        let mut out = String::new();
        line(&mut out, &["cargo:rustc-link-search=native=", &out_dir.display().to_string()]);
        for object in objects {
            let name = object.file_name().map(|name| name.to_string_lossy()).unwrap_or_default();
            line(&mut out, &["cargo:rustc-link-lib=static:+verbatim=", &name]);
        }
        emit(&(out + &runtime));
        return;
    }
    let unindexed = !msvc && archiver_is_gnu_ar();
    let mut archive = archive_build(objects, link);
    if unindexed {
        archive.ar_flag("-S");
    }
    if !unindexed || archive.try_compile(LIBRARY).is_err() {
        archive_build(objects, link).compile(LIBRARY);
    }
    if let Link::Static(_) = link {
        emit(&runtime);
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
fn target_links_objects() -> bool {
    let target = env::var("TARGET").unwrap_or_default();
    target.contains("linux") && !target.contains("android")
}

// Whether cc archives with the host's own `ar` and that is GNU ar: a native Linux build with
// no archiver named in any of the variables cc reads.
fn archiver_is_gnu_ar() -> bool {
    let target = env::var("TARGET").unwrap_or_default();
    if env::var("HOST").ok().as_deref() != Some(target.as_str())
        || !target.contains("linux")
        || target.contains("android")
        || variable("AR").is_some()
    {
        return false;
    }
    match std::process::Command::new("ar").arg("--version").output() {
        Ok(output) => output.status.success() && output.stdout.starts_with(b"GNU ar"),
        Err(_) => false,
    }
}
