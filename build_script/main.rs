//! Compiles the C++ core (`morvel_core/` and `src/`) into the objects that the proc-macro
//! crate links. The source lexer is left out: it serves the tool and the tests,
//! and the compiler hands the macros tokens already lexed.
//!
//! The `cc` crate finds the C++ compiler and the archiver the way every build script does
//! (`CXX`, `HOST_CXX`, `CXX_<target>`, `CXXFLAGS` and their scoped forms, a wrapper such as
//! `ccache` in `CXX`, MSVC through the Visual Studio installation, `AR`), gives the flags of
//! its family, archives the objects where an archive is needed and links the C++ runtime
//! (`CXXSTDLIB`, or the platform's).
//! The steps, a module each:
//!
//! - `variables`: the variables cargo must watch for the script to run again, and which of
//!   them passed each flag;
//! - `unity`: the sources shared out among a few unity files, and their optimisation level;
//! - `probe`: the compiler asked what it is and which C++ library it uses, so that one below
//!   the minimum stops the build with one line;
//! - `runtime`: the C++ runtime to link, from what the compiler uses;
//! - `compile`: the unity files compiled side by side, within cargo's job count;
//! - `link`: the objects handed to the proc macro's link, with the C++ runtime;
//! - `report`: the script's output, the compiler commands, and the lines that stop the build.
//!
//! Every cold build compiles this script before anything else, so it is written for its own
//! compile time too: plain loops and one output buffer instead of iterator chains, closures
//! and a formatting macro per line, which take its compile from about 0.43 to 0.32 s.

mod compile;
mod link;
mod probe;
mod report;
mod runtime;
mod unity;
mod variables;

use std::env;
use std::path::PathBuf;

use report::{emit, line};

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let mut out = String::from("cargo:rerun-if-changed=build_script\n");
    for dir in unity::SOURCE_DIRS {
        line(&mut out, &["cargo:rerun-if-changed=", dir]);
    }
    variables::rerun_if_tool_variables_change(&mut out);

    let jobs = env::var("NUM_JOBS").ok().and_then(|jobs| jobs.parse().ok()).unwrap_or(1);
    let units = unity::plan(&root, jobs);

    // cc's default flags for the target (position-independent code, the target's ABI, MSVC's
    // runtime), without the debug information and warnings it would add for cargo's profile:
    // the optimisation level is the unity split's, -O1 for the probe and MSVC.
    let mut build = cc::Build::new();
    build.cpp(true).cargo_metadata(false).debug(false).warnings(false).extra_warnings(false);
    build.opt_level_str("1").include(&root);
    let plain = probe::tool(&build);
    let name = probe::tool_name(&plain);
    let compiler = probe::probe(&plain, &name, &out_dir, &mut out);
    let msvc = plain.is_like_msvc();
    if msvc {
        build.flag("-std:c++20").flag("-EHsc").flag("-utf-8").flag("-permissive-");
        build.flag("-Zc:__cplusplus");
    } else {
        // The level comes before `CXXFLAGS`, which can override it.
        build.flag("-std=c++20").flag("-fvisibility=hidden").opt_level_str(unity::LEVEL);
    }
    let tool = probe::tool(&build);
    let runtime = runtime::decide(&compiler, &tool, &name, &mut out);

    let compilers = compile::Compilers {
        out_dir: &out_dir,
        tool: &tool,
        msvc,
        name: &name,
        compiler: &compiler,
    };
    let objects = compile::compile_units(&units, &compilers, jobs, &mut out);
    emit(&out);
    link::link(&objects, &out_dir, &runtime, msvc);
}
