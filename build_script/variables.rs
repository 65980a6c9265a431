//! The environment variables through which cc picks the compiler, its flags, the C++ runtime
//! and the archiver, in each of the forms cc reads them in.
//!
//! Once a build script names what it depends on (`rerun-if-changed`), cargo runs it again
//! for those only, so each of these variables is named too: a changed `CXX` builds the core
//! again, an unrelated variable does not.

use std::env;

use crate::report::line;

/// Asks cargo to run the script again when a variable that cc reads to pick the compiler, its
/// flags, the runtime or the archiver changes, in each of the forms cc reads it in.
pub fn rerun_if_tool_variables_change(out: &mut String) {
    let target = env::var("TARGET").unwrap_or_default();
    let underscored = target.replace('-', "_");
    let scope =
        if env::var("HOST").ok().as_deref() == Some(target.as_str()) { "HOST_" } else { "TARGET_" };
    for name in ["CXX", "CXXFLAGS", "CXXSTDLIB", "AR"] {
        line(out, &["cargo:rerun-if-env-changed=", name]);
        line(out, &["cargo:rerun-if-env-changed=", scope, name]);
        line(out, &["cargo:rerun-if-env-changed=", name, "_", &target]);
        line(out, &["cargo:rerun-if-env-changed=", name, "_", &underscored]);
    }
    out.push_str("cargo:rerun-if-env-changed=CRATE_CC_NO_DEFAULTS\n");
}

// Whether the variable `name` is set in any of the forms cc reads it in: `<name>_<target>`,
// with the target's dashes or underscores, `HOST_<name>` or `TARGET_<name>`, and `<name>`.
pub fn variable_set(name: &str) -> bool {
    let target = env::var("TARGET").unwrap_or_default();
    let underscored = target.replace('-', "_");
    [
        [name, "_", &target].concat(),
        [name, "_", &underscored].concat(),
        ["HOST_", name].concat(),
        ["TARGET_", name].concat(),
        name.to_owned(),
    ]
    .iter()
    .any(|form| env::var_os(form).is_some())
}
