//! Compiling the unity files: side by side
//! but never more at once than cargo's job count; the first that fails stops the build with
//! its command, its diagnostics and a hint.
//!
//! Plain cc compiles its files one after the other unless its `parallel` feature is on, which
//! adds `libc` and `jobserver` to every cold build and waits for cargo's job tokens: measured,
//! that lengthens the cold build alone and beside other crates (bench/RESULTS.md). Child
//! processes started here, waited for oldest first, keep to `NUM_JOBS` without it.

use std::path::{Path, PathBuf};
use std::process::{Child, Output, Stdio};

use crate::probe::{flag_hint, Compiler};
use crate::report::{cannot_run, command_line, fail, failed_run, flag_named, line, MINIMUM};
use crate::unity::{write_unit, Unit};
use crate::variables::user_flags;

/// The compilers and where their files go.
pub struct Compilers<'a> {
    pub out_dir: &'a Path,
    pub tool: &'a cc::Tool,
    pub msvc: bool,
    /// The compiler as the user named it, for the messages.
    pub name: &'a str,
    pub compiler: &'a Compiler,
}

/// A compile under way: its unity file, its command line and the compiler's process.
struct Running {
    unit: PathBuf,
    command: String,
    child: Child,
}

/// Compiles `units`, at most `jobs` at a time, and returns their objects. The commands go to
/// `out`, and so do the diagnostics of the compiles that succeed, as cargo's warnings. The
/// first compile that fails stops the build with its own command and diagnostics alone: the
/// compiles still running are stopped, for a failure in one is most often the same failure in
/// all, and `out` is dropped, for cargo runs a script that failed again anyway.
pub fn compile_units(
    units: &[Unit],
    compilers: &Compilers,
    jobs: usize,
    out: &mut String,
) -> Vec<PathBuf> {
    let mut under_way: Vec<Running> = Vec::new();
    let mut objects = Vec::new();
    for (i, unit) in units.iter().enumerate() {
        if unit.members.is_empty() {
            continue;
        }
        if under_way.len() == jobs.max(1) {
            let running = under_way.remove(0);
            finish(running, &mut under_way, compilers, out, &mut objects);
        }
        let path = write_unit(compilers.out_dir, i, &unit.members);
        let mut command = compilers.tool.to_command();
        let object = path.with_extension("o");
        if compilers.msvc {
            let mut output = std::ffi::OsString::from("-Fo");
            output.push(&object);
            command.arg(output);
        } else {
            command.arg("-o").arg(&object);
        }
        command.arg("-c").arg(&path).stdout(Stdio::piped()).stderr(Stdio::piped());
        let text = command_line(&command);
        match command.spawn() {
            Ok(child) => under_way.push(Running { unit: path, command: text, child }),
            Err(error) => cannot_run(compilers.name, &error.to_string()),
        }
    }
    while !under_way.is_empty() {
        let running = under_way.remove(0);
        finish(running, &mut under_way, compilers, out, &mut objects);
    }
    objects
}

// Waits for the compile `running` and records its object, its command and its diagnostics;
// or stops the build when it failed, and the compiles in `others` with it.
fn finish(
    running: Running,
    others: &mut [Running],
    compilers: &Compilers,
    out: &mut String,
    objects: &mut Vec<PathBuf>,
) {
    let output = match running.child.wait_with_output() {
        Ok(output) => output,
        Err(error) => {
            fail(&["morvel_macros cannot wait for the C++ compiler: ", &error.to_string()])
        }
    };
    let diagnostics = diagnostics(&running.unit, &output);
    if !output.status.success() {
        for other in others.iter_mut() {
            let _ = other.child.kill();
            let _ = other.child.wait();
        }
        let hint = hint(&diagnostics, compilers);
        let status = output.status.to_string();
        let what = "the C++ compiler failed on the crate's C++ sources";
        failed_run(what, &status, &running.command, &diagnostics, &hint);
    }
    line(out, &["running: ", &running.command]);
    if !diagnostics.is_empty() {
        line(out, &["cargo:warning=", &running.unit.display().to_string(), ":"]);
        for diagnostic in diagnostics.lines() {
            line(out, &["cargo:warning=", diagnostic]);
        }
    }
    objects.push(running.unit.with_extension("o"));
}

// What the compiler printed about `unit`, without blank lines. MSVC prints its diagnostics on
// stdout, after the name of the file it compiles.
fn diagnostics(unit: &Path, output: &Output) -> String {
    let file = unit.file_name().map(|file| file.to_string_lossy().into_owned()).unwrap_or_default();
    let mut text = String::new();
    for stream in [&output.stdout, &output.stderr] {
        for diagnostic in String::from_utf8_lossy(stream).lines() {
            if !diagnostic.trim().is_empty() && diagnostic != file {
                line(&mut text, &[diagnostic]);
            }
        }
    }
    text
}

// The last line of a failed compile: change the variable that passed the flag the first error
// names; or, from a compiler the crate supports, report the error with the compiler and its
// version; or use one of those.
fn hint(diagnostics: &str, compilers: &Compilers) -> String {
    let flags = user_flags(compilers.tool);
    if let Some((flag, variable)) = flag_named(diagnostics, &flags) {
        return flag_hint(flag, variable);
    }
    let compiler = compilers.compiler;
    if compiler.family.is_empty() {
        return ["the crate ", MINIMUM, "; `", compilers.name, "` answers as none of them"]
            .concat();
    }
    let mut text = [
        "an error in the crate's C++ with ",
        compiler.family,
        " ",
        &compiler.version,
        " (`",
        compilers.name,
        "`), a supported compiler: please report it with this output ",
    ]
    .concat();
    let repository = env!("CARGO_PKG_REPOSITORY");
    if repository.is_empty() {
        text.push_str("to the crate's authors");
    } else {
        text.push_str("at ");
        text.push_str(repository);
        text.push_str("/issues");
    }
    let mut variables: Vec<&str> = Vec::new();
    for (_, variable) in &flags {
        if !variables.contains(&variable.as_str()) {
            variables.push(variable);
        }
    }
    if !variables.is_empty() {
        text.push_str(", unless it goes away without ");
        text.push_str(&variables.join(" and "));
    }
    text
}
