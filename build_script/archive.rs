//! Archiving the objects into the library and linking it and the C++ runtime, through cc.
//!
//! cc knows each platform's archiver and runtime; what this step adds is not asking GNU ar to
//! index the archive twice, which costs about 0.1 s of a cold build.

use std::env;
use std::path::{Path, PathBuf};

use crate::probe::asks_for_libcxx;
use crate::report::emit;
use crate::variables::variable_set;

const LIBRARY: &str = "morvel_macros_core";

/// Archives `objects` into the library and links it, then the C++ runtime: the static one in
/// `runtime` when there is one, or the one cc links.
pub fn archive(objects: &[PathBuf], runtime: Option<&Path>, compiler: &cc::Tool, msvc: bool) {
    // cc writes the archive (`ar cq`) and then indexes it (`ar s`), and GNU ar indexes on
    // every write, loading for it the linker plugins installed beside it (LLVM's, wherever
    // clang is: about 0.1 s a run). So GNU ar is told not to index the first time (`-S`); an
    // archiver that does not take the flag fails at once, and the archive is made again
    // without it.
    let unindexed = !msvc && archiver_is_gnu_ar();
    let mut archive = archive_build(objects, runtime.is_some(), compiler);
    if unindexed {
        archive.ar_flag("-S");
    }
    if !unindexed || archive.try_compile(LIBRARY).is_err() {
        archive_build(objects, runtime.is_some(), compiler).compile(LIBRARY);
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
