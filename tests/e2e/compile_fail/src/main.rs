//! Compiles every failing invocation of `cases.rs` with rustc in one crate, one invocation
//! per function, and checks each against rustc's JSON diagnostics: exactly one error, with
//! exactly the expected message, whose primary span covers exactly the expected source text
//! (after the compiler's own error, for a case that expects one). The crate is compiled
//! twice, in editions 2021 and 2015, which must report the same.
//!
//! Usage: `compile_fail <artifacts.json> <work-dir>`, where `artifacts.json` is the output of
//! `cargo build --message-format=json` of a package that depends on `morvel` and
//! `morvel_macros`.

mod cases;
mod json;

use std::env;
use std::fs;
use std::ops::Range;
use std::path::{Path, PathBuf};
use std::process::{Command, ExitCode};

use cases::{generated_cases, Case, CASES};
use json::Json;

fn main() -> ExitCode {
    let args: Vec<String> = env::args().skip(1).collect();
    let [artifacts, work_dir] = &args[..] else {
        eprintln!("usage: compile_fail <artifacts.json> <work-dir>");
        return ExitCode::FAILURE;
    };
    let generated = generated_cases();
    let cases: Vec<&Case> = CASES.iter().chain(&generated).collect();
    let mut failed = 0;
    for edition in ["2021", "2015"] {
        // Raw identifiers came with edition 2018.
        let cases: Vec<&Case> = match edition {
            "2015" => {
                cases.iter().copied().filter(|case| !case.invocation.contains("r#")).collect()
            }
            _ => cases.clone(),
        };
        match run(&cases, edition, Path::new(artifacts), Path::new(work_dir)) {
            Ok(0) => println!(
                "compile-fail: all {} cases of edition {edition} reported as expected",
                cases.len()
            ),
            Ok(n) => {
                println!("compile-fail: {n} of {} cases of edition {edition} failed", cases.len());
                failed += n;
            }
            Err(error) => {
                eprintln!("compile-fail: {error}");
                return ExitCode::FAILURE;
            }
        }
    }
    if failed == 0 {
        ExitCode::SUCCESS
    } else {
        ExitCode::FAILURE
    }
}

/// An error as rustc reported it: the message and the source text its primary span covers.
#[derive(Debug, PartialEq)]
struct Reported {
    message: String,
    covered: String,
}

fn run(cases: &[&Case], edition: &str, artifacts: &Path, work_dir: &Path) -> Result<usize, String> {
    let artifacts = fs::read_to_string(artifacts).map_err(|e| format!("{artifacts:?}: {e}"))?;
    let runtime = artifact(&artifacts, "morvel", ".rlib")?;
    let macros = artifact(&artifacts, "morvel_macros", "")?;

    let (source, lines) = generate(cases);
    let source_path = work_dir.join(format!("cases_{edition}.rs"));
    fs::write(&source_path, &source).map_err(|e| format!("{source_path:?}: {e}"))?;

    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_owned());
    let output = Command::new(&rustc)
        .args(["--edition", edition, "--crate-type", "lib", "--crate-name", "cases"])
        .args(["--emit", "metadata", "--error-format", "json", "--out-dir"])
        .arg(work_dir)
        .arg("--extern")
        .arg(format!("morvel={}", runtime.display()))
        .arg("--extern")
        .arg(format!("morvel_macros={}", macros.display()))
        .arg(&source_path)
        .output()
        .map_err(|e| format!("cannot run {rustc}: {e}"))?;

    let mut reported: Vec<Vec<Reported>> = cases.iter().map(|_| Vec::new()).collect();
    let mut stray = Vec::new();
    for line in String::from_utf8_lossy(&output.stderr).lines() {
        let Ok(diagnostic) = Json::parse(line) else {
            stray.push(line.to_owned());
            continue;
        };
        if diagnostic.get("level").and_then(Json::as_str) != Some("error") {
            continue;
        }
        let message = diagnostic.get("message").and_then(Json::as_str).unwrap_or_default();
        let primary = diagnostic
            .get("spans")
            .map(Json::as_array)
            .unwrap_or_default()
            .iter()
            .find(|span| span.get("is_primary").and_then(Json::as_bool) == Some(true));
        // rustc's closing "aborting due to ..." summary has no span.
        let Some(primary) = primary else { continue };
        let start = primary.get("byte_start").and_then(Json::as_usize).unwrap_or(usize::MAX);
        let end = primary.get("byte_end").and_then(Json::as_usize).unwrap_or(usize::MAX);
        let case = lines.iter().position(|line| line.contains(&start));
        match (case, source.get(start..end)) {
            (Some(case), Some(covered)) => reported[case]
                .push(Reported { message: message.to_owned(), covered: covered.to_owned() }),
            _ => stray.push(format!("{message} (bytes {start}..{end})")),
        }
    }

    let mut failed = 0;
    for (case, reported) in cases.iter().zip(&reported) {
        let expected: Vec<Reported> = case
            .compiler_error
            .iter()
            .chain([&(case.message, case.covered)])
            .map(|&(message, covered)| Reported {
                message: message.to_owned(),
                covered: covered.to_owned(),
            })
            .collect();
        if *reported != expected {
            failed += 1;
            println!("FAIL (edition {edition}) {}", abridged(case.invocation));
            for expected in &expected {
                println!(
                    "  expected: {:?} covering `{}`",
                    expected.message,
                    abridged(&expected.covered)
                );
            }
            for found in reported {
                println!("  found:    {:?} covering `{}`", found.message, abridged(&found.covered));
            }
        }
    }
    for line in &stray {
        println!("unexpected rustc output: {line}");
    }
    Ok(failed + stray.len())
}

/// A text cut short for a report, where the generated cases are thousands of bytes long.
fn abridged(text: &str) -> String {
    match text.char_indices().nth(120) {
        Some((end, _)) => format!("{}... ({} bytes)", &text[..end], text.len()),
        None => text.to_owned(),
    }
}

/// The crate source, and for each case the byte range of its line.
fn generate(cases: &[&Case]) -> (String, Vec<Range<usize>>) {
    // `extern crate`, which edition 2015 needs before a `use` of the crate.
    let mut source = String::from(
        "#![allow(dead_code)]\n\
         extern crate morvel;\n\
         extern crate morvel_macros;\n\
         use morvel_macros::{date, datetime, format_description, offset, rede, utc_datetime};\n",
    );
    let mut lines = Vec::new();
    for (i, case) in cases.iter().enumerate() {
        let start = source.len();
        source += &format!("fn case_{i}() {{ let _ = {}; }}\n", case.invocation);
        lines.push(start..source.len());
    }
    (source, lines)
}

/// The file that cargo built for the library target `name` (the first one ending in `suffix`).
fn artifact(artifacts: &str, name: &str, suffix: &str) -> Result<PathBuf, String> {
    for line in artifacts.lines() {
        let Ok(message) = Json::parse(line) else { continue };
        let target = message.get("target").and_then(|t| t.get("name")).and_then(Json::as_str);
        if message.get("reason").and_then(Json::as_str) != Some("compiler-artifact")
            || target != Some(name)
        {
            continue;
        }
        let files = message.get("filenames").map(Json::as_array).unwrap_or_default();
        if let Some(file) = files.iter().filter_map(Json::as_str).find(|f| f.ends_with(suffix)) {
            return Ok(PathBuf::from(file));
        }
    }
    Err(format!("cargo's output names no artifact of `{name}`"))
}
