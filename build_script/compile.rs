//! Compiling the unity files: each with the compiler of its optimisation level, side by side
//! but never more at once than cargo's job count, their diagnostics handed to cargo.
//!
//! Plain cc compiles its files one after the other unless its `parallel` feature is on, which
//! adds the jobserver crate to every cold build; child processes started here, waited for
//! oldest first, keep to `NUM_JOBS` without it.

use std::path::{Path, PathBuf};
use std::process::{Child, Stdio};

use crate::report::{cannot_run, emit, fail, line};
use crate::unity::{write_unit, Unit, LIGHT_LEVEL};

/// The compilers and where their files go.
pub struct Compilers<'a> {
    pub root: &'a Path,
    pub out_dir: &'a Path,
    pub hot: &'a cc::Tool,
    pub light: &'a cc::Tool,
    pub msvc: bool,
    /// The compiler as the user named it, for the messages.
    pub name: &'a str,
}

/// Compiles `units`, at most `jobs` at a time, and returns their objects; stops the build
/// when one fails, after `out` and the diagnostics.
pub fn compile_units(
    units: &[Unit],
    compilers: &Compilers,
    jobs: usize,
    out: &mut String,
) -> Vec<PathBuf> {
    let mut compiles: Vec<(PathBuf, Child)> = Vec::new();
    let mut failures = String::new();
    let mut objects = Vec::new();
    for (i, unit) in units.iter().enumerate() {
        if unit.members.is_empty() {
            continue;
        }
        if compiles.len() == jobs.max(1) {
            let (path, child) = compiles.remove(0);
            finish(&path, child, out, &mut failures, &mut objects);
        }
        let path = write_unit(compilers.root, compilers.out_dir, i, &unit.members);
        let compiler = if unit.level == LIGHT_LEVEL { compilers.light } else { compilers.hot };
        let mut command = compiler.to_command();
        let object = path.with_extension("o");
        if compilers.msvc {
            let mut output = std::ffi::OsString::from("-Fo");
            output.push(&object);
            command.arg(output);
        } else {
            command.arg("-o").arg(&object);
        }
        command.arg("-c").arg(&path).stdout(Stdio::piped()).stderr(Stdio::piped());
        match command.spawn() {
            Ok(child) => compiles.push((path, child)),
            Err(error) => cannot_run(compilers.name, &error.to_string()),
        }
    }
    for (path, child) in compiles {
        finish(&path, child, out, &mut failures, &mut objects);
    }
    if !failures.is_empty() {
        emit(out);
        fail(&["morvel_macros: the C++ compiler `", compilers.name, "` failed on ", &failures]);
    }
    objects
}

// Waits for the compile of `unit`, hands its diagnostics to cargo as warnings, and records the
// object or the failure.
fn finish(
    unit: &Path,
    child: Child,
    out: &mut String,
    failures: &mut String,
    objects: &mut Vec<PathBuf>,
) {
    let output = match child.wait_with_output() {
        Ok(output) => output,
        Err(error) => {
            fail(&["morvel_macros cannot wait for the C++ compiler: ", &error.to_string()])
        }
    };
    let name = unit.display().to_string();
    // MSVC prints its diagnostics on stdout, after the name of the file it compiles.
    let file = unit.file_name().map(|file| file.to_string_lossy().into_owned()).unwrap_or_default();
    let mut header = false;
    for stream in [&output.stdout, &output.stderr] {
        for diagnostic in String::from_utf8_lossy(stream).lines() {
            if diagnostic.trim().is_empty() || diagnostic == file {
                continue;
            }
            if !header {
                line(out, &["cargo:warning=", &name, ":"]);
                header = true;
            }
            line(out, &["cargo:warning=", diagnostic]);
        }
    }
    if output.status.success() {
        objects.push(unit.with_extension("o"));
    } else {
        failures.push_str(if failures.is_empty() { "" } else { ", " });
        failures.push_str(&file);
    }
}
