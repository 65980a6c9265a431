//! The environment variables through which cc picks the compiler, its flags, the C++ runtime
//! and the archiver, read in the forms and the order cc reads them in.
//!
//! Once a build script names what it depends on (`rerun-if-changed`), cargo runs it again
//! for those only, so each of these variables is named too: a changed `CXX` builds the core
//! again, an unrelated variable does not. And knowing which form cc took lets a failure name
//! the variable that brought in a flag.

use std::env;
use std::path::Path;

use crate::report::line;

/// The prefix of the scoped forms for this build: `HOST_` for a native build, `TARGET_` for a
/// cross build.
fn scope(target: &str) -> &'static str {
    if env::var("HOST").ok().as_deref() == Some(target) {
        "HOST_"
    } else {
        "TARGET_"
    }
}

/// Asks cargo to run the script again when a variable that cc reads to pick the compiler, its
/// flags, the runtime or the archiver changes, in each of the forms cc reads it in.
pub fn rerun_if_tool_variables_change(out: &mut String) {
    let target = env::var("TARGET").unwrap_or_default();
    let underscored = target.replace('-', "_");
    let scope = scope(&target);
    for name in ["CXX", "CXXFLAGS", "CXXSTDLIB", "AR"] {
        line(out, &["cargo:rerun-if-env-changed=", name]);
        line(out, &["cargo:rerun-if-env-changed=", scope, name]);
        line(out, &["cargo:rerun-if-env-changed=", name, "_", &target]);
        line(out, &["cargo:rerun-if-env-changed=", name, "_", &underscored]);
    }
    out.push_str("cargo:rerun-if-env-changed=CRATE_CC_NO_DEFAULTS\n");
}

/// The form of the variable `name` that cc reads and its value, when one is set: the first of
/// `<name>_<target>`, the same with the target's dashes as underscores, `HOST_<name>` (or
/// `TARGET_<name>` in a cross build), and `<name>`.
pub fn variable(name: &str) -> Option<(String, String)> {
    let target = env::var("TARGET").unwrap_or_default();
    let forms = [
        [name, "_", &target].concat(),
        [name, "_", &target.replace('-', "_")].concat(),
        [scope(&target), name].concat(),
        name.to_owned(),
    ];
    for form in forms {
        if let Ok(value) = env::var(&form) {
            return Some((form, value));
        }
    }
    None
}

/// The words the user's variables add to the compiler's command line, each with the variable
/// it comes from: those after the compiler in `CXX` (cc passes them on), and `CXXFLAGS`.
pub fn user_flags(tool: &cc::Tool) -> Vec<(String, String)> {
    let mut flags = Vec::new();
    if let Some((form, value)) = variable("CXX") {
        // A path that exists is the compiler itself, spaces and all.
        if !Path::new(&value).exists() {
            let compiler = tool.path().as_os_str();
            for word in value.split_whitespace().skip(1) {
                if compiler != word {
                    flags.push((word.to_owned(), form.clone()));
                }
            }
        }
    }
    if let Some((form, value)) = variable("CXXFLAGS") {
        for word in value.split_ascii_whitespace() {
            flags.push((word.to_owned(), form.clone()));
        }
    }
    flags
}
