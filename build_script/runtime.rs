//! The C++ runtime the library links: the one whose headers the compiler read, as the probe
//! found it, linked statically when it is GCC's and its archive is at hand.
//!
//! cc links `CXXSTDLIB`, or else the target's usual runtime, whatever the compiler was told:
//! a `-stdlib=libc++` in `CXX` or `CXXFLAGS` would get libstdc++ linked, and the proc macro
//! fail to load. `CXXSTDLIB` still wins here, but one that names the other library is an
//! error before anything is compiled, not a failure to load the proc macro after it. And
//! linking `libstdc++.a` spares the compiler loading `libstdc++.so` into its process for
//! the macros.

use std::env;
use std::path::PathBuf;

use crate::probe::{Compiler, LIBCXX, LIBSTDCXX};
use crate::report::{fail, run};
use crate::variables::variable;

/// How the library links its C++ runtime.
pub enum Link {
    /// GCC's `libstdc++.a`, from this directory.
    Static(PathBuf),
    /// The shared library of this name.
    Named(&'static str),
    /// What cc links: `CXXSTDLIB`, or the target's usual runtime.
    Default,
}

/// The runtime for `compiler`, run as `tool`; stops the build when `CXXSTDLIB` contradicts
/// it. The static runtime's place is asked of the compiler before the compiles start, so
/// that the question does not run beside them.
pub fn decide(compiler: &Compiler, tool: &cc::Tool, name: &str, out: &mut String) -> Link {
    let target = env::var("TARGET").unwrap_or_default();
    if let Some((form, value)) = variable("CXXSTDLIB") {
        let named = if value == "stdc++" {
            LIBSTDCXX
        } else if value.starts_with("c++") {
            // `c++`, and Android's `c++_shared` and `c++_static`.
            LIBCXX
        } else {
            ""
        };
        if !named.is_empty() && !compiler.runtime.is_empty() && named != compiler.runtime {
            let fix = match compiler.runtime {
                LIBCXX => ["set ", &form, "=c++ or unset it"].concat(),
                LIBSTDCXX => ["set ", &form, "=stdc++ or unset it"].concat(),
                _ => ["unset ", &form].concat(),
            };
            fail(&[
                "morvel_macros: ",
                &form,
                "=",
                &value,
                " links ",
                named,
                ", but `",
                name,
                "` compiles against ",
                compiler.runtime,
                ": ",
                &fix,
            ]);
        }
        return Link::Default;
    }
    let android = target.contains("android");
    match compiler.runtime {
        LIBSTDCXX => {
            if target.contains("linux") && !android {
                if let Some(dir) = static_libstdcxx(tool, name, out) {
                    return Link::Static(dir);
                }
            }
            Link::Named("stdc++")
        }
        // Android's default, `c++_shared`, is libc++ already.
        LIBCXX if !android => Link::Named("c++"),
        _ => Link::Default,
    }
}

// The directory of the compiler's `libstdc++.a`, when it has one.
fn static_libstdcxx(tool: &cc::Tool, name: &str, out: &mut String) -> Option<PathBuf> {
    let mut command = tool.to_command();
    command.arg("-print-file-name=libstdc++.a");
    let output = run(&mut command, name, out);
    let path = PathBuf::from(String::from_utf8(output.stdout).ok()?.trim());
    // Without the file, the compiler prints the bare name back.
    if !output.status.success() || !path.is_absolute() || !path.exists() {
        return None;
    }
    path.parent().map(PathBuf::from)
}
