//! Archiving the objects into the library and linking it and the C++ runtime, through cc.
//!
//! cc knows each platform's archiver; what this step adds is not asking GNU ar to index the
//! archive twice, which costs about 0.1 s of a cold build.

use std::env;
use std::path::PathBuf;

use crate::report::emit;
use crate::runtime::Link;
use crate::variables::variable;

const LIBRARY: &str = "morvel_macros_core";

/// Archives `objects` into the library and links it, then the C++ runtime as `link` says.
pub fn archive(objects: &[PathBuf], link: &Link, msvc: bool) {
    // cc writes the archive (`ar cq`) and then indexes it (`ar s`), and GNU ar indexes on
    // every write, loading for it the linker plugins installed beside it (LLVM's, wherever
    // clang is: about 0.1 s a run). So GNU ar is told not to index the first time (`-S`); an
    // archiver that does not take the flag fails at once, and the archive is made again
    // without it.
    let unindexed = !msvc && archiver_is_gnu_ar();
    let mut archive = archive_build(objects, link);
    if unindexed {
        archive.ar_flag("-S");
    }
    if !unindexed || archive.try_compile(LIBRARY).is_err() {
        archive_build(objects, link).compile(LIBRARY);
    }
    if let Link::Static(dir) = link {
        let dir = dir.display().to_string();
        emit(
            &["cargo:rustc-link-search=native=", &dir, "\ncargo:rustc-link-lib=static=stdc++\n"]
                .concat(),
        );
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
