//! The unity split: which sources the library is built from, and how they are shared out among
//! a few unity files.
//!
//! Plain cc compiles one object per source, and every one of them parses the core's headers
//! again, which cost more to compile than most of its sources. A unity file `#include`s a
//! share of the sources, so it parses each header once for all of them; there are as many as
//! cargo gives jobs (at least two, at most `MAX_UNITS`), so that they still run side by side.
//! The constants that tune the cold build's cost all live here.

use std::fs;
use std::path::{Path, PathBuf};

use crate::report::line;

pub const SOURCE_DIRS: [&str; 2] = ["morvel_core", "src"];
// Sources of the source lexer, relative to the crate root.
const LEXER_ONLY: [&str; 4] = [
    "src/proc_macro/number_lexer.cpp",
    "src/proc_macro/quoted_lexer.cpp",
    "src/proc_macro/source_lexer.cpp",
    "src/proc_macro/unicode_ident.cpp",
];
/// cc's name of the optimisation level of every unity file but MSVC's, which has no -Og and
/// takes -O1. -Og compiles the core in a tenth to a fifth less time than -O1 (two cores: 1.93
/// against 2.05-2.2 s), which every cold build of every user pays; the literal macros'
/// expansion costs about a tenth more (0.92x the lean pure-Rust macros' at -O1, 1.01x and 1.06x
/// at -Og, 11 rounds alternated with them each), under the bar of 1.10x.
pub const LEVEL: &str = "g";
// The sources shared out among unity files of their own: the description compiler's, which
// weigh more per byte than the rest, and the code that only an error reaches, which a valid
// literal never runs: the error itself, and the printer that quotes tokens in its messages.
// Kept apart, they share their headers with each other; on two cores the two files then take
// 1.52 and 1.32 s of CPU, against 1.69 and 1.40 with the printer among the rest and 1.9 and
// 2.0 s (wall) with all the sources shared out together.
const APART: [&str; 4] = [
    "src/format_description",
    "src/format_description_macro.cpp",
    "src/error.cpp",
    "src/proc_macro/printer.cpp",
];
const MAX_UNITS: usize = 16;
// What a byte of a source weighs against a byte of a header in a unity file's cost: a header
// is mostly declarations, parsed once, while a source's functions are compiled and optimised.
// Counting a source's bytes four times instead of once took the slowest of fifteen files,
// compiled alone, from 1.55-1.61 s to 1.26 s.
const SOURCE_WEIGHT: u64 = 4;

/// A source to compile, with what it would cost in a unity file of its own: its bytes, weighed
/// by `SOURCE_WEIGHT`, and those of the project headers it includes, directly or not.
struct Source {
    path: PathBuf,
    cost: u64,
    /// Indexes into the list of every project header.
    headers: Vec<usize>,
}

/// A project header, its size in bytes and the project headers it includes directly.
struct Header {
    path: PathBuf,
    size: u64,
    includes: Vec<usize>,
}

/// A unity file in the making: its sources, the headers they include and what it costs.
pub struct Unit {
    pub members: Vec<PathBuf>,
    parsed: Vec<bool>,
    cost: u64,
}

/// The unity files for a build with `jobs` jobs: the sources kept apart first, then the rest,
/// each side given a number of files in proportion to its cost.
pub fn plan(root: &Path, jobs: usize) -> Vec<Unit> {
    let mut paths = Vec::new();
    for dir in SOURCE_DIRS {
        collect_sources(root, Path::new(dir), &mut paths);
    }
    let mut headers = Vec::new();
    let mut light = Vec::new();
    let mut hot = Vec::new();
    for (path, size) in paths {
        let mut source = Source { path, cost: SOURCE_WEIGHT * size, headers: Vec::new() };
        let direct = direct_includes(root, &source.path, &mut headers);
        include_closure(&direct, &headers, &mut source.headers);
        for &header in &source.headers {
            source.cost += headers[header].size;
        }
        if APART.iter().any(|part| source.path.starts_with(part)) {
            light.push(source);
        } else {
            hot.push(source);
        }
    }

    let count = usize::clamp(jobs, 2, MAX_UNITS);
    let light_cost = total_cost(&light);
    let total = (light_cost + total_cost(&hot)).max(1);
    let light_units =
        ((count as u64 * light_cost + total / 2) / total).clamp(1, count as u64 - 1) as usize;
    let mut units = split(light, &headers, light_units);
    units.append(&mut split(hot, &headers, count - light_units));
    units
}

// Every `.cpp` under `dir` but the source lexer's, as a path relative to `root` with its size
// in bytes, kept in path order so that the split is the same every time.
fn collect_sources(root: &Path, dir: &Path, sources: &mut Vec<(PathBuf, u64)>) {
    let Ok(entries) = fs::read_dir(root.join(dir)) else { return };
    for entry in entries {
        let entry = entry.expect("read a source directory");
        let path = dir.join(entry.file_name());
        let metadata = entry.metadata().expect("read a source's metadata");
        if metadata.is_dir() {
            collect_sources(root, &path, sources);
        } else if path.extension().is_some_and(|ext| ext == "cpp")
            && !LEXER_ONLY.iter().any(|lexer| Path::new(lexer) == path)
        {
            let at = sources.partition_point(|(known, _)| *known < path);
            sources.insert(at, (path, metadata.len()));
        }
    }
}

fn total_cost(sources: &[Source]) -> u64 {
    let mut sum = 0;
    for source in sources {
        sum += source.cost;
    }
    sum
}

// Shares `sources` out among `count` unity files. A unity file costs
// mostly the headers it parses, each once however many of its sources include them, so its
// cost is estimated as the weighed bytes of its sources and the bytes of the distinct project
// headers they include. The sources go costliest first, each to the file it would make the
// least costly, which is usually one that already has its headers. Against shares of source
// bytes alone this takes a fifth off the slowest file on all cores, and a tenth on two.
fn split(sources: Vec<Source>, headers: &[Header], count: usize) -> Vec<Unit> {
    // Costliest first; equal costs in path order, as they come.
    let mut ordered: Vec<Source> = Vec::with_capacity(sources.len());
    for source in sources {
        let at = ordered.partition_point(|known| known.cost >= source.cost);
        ordered.insert(at, source);
    }
    let mut units = Vec::with_capacity(count);
    for _ in 0..count {
        units.push(Unit { members: Vec::new(), parsed: vec![false; headers.len()], cost: 0 });
    }
    for source in ordered {
        let mut best = 0;
        let mut best_cost = u64::MAX;
        for (i, unit) in units.iter().enumerate() {
            // What the file would cost with this source: its headers already there cost
            // nothing.
            let mut cost = unit.cost + source.cost;
            for &header in &source.headers {
                if unit.parsed[header] {
                    cost -= headers[header].size;
                }
            }
            if cost < best_cost {
                best = i;
                best_cost = cost;
            }
        }
        let unit = &mut units[best];
        unit.cost = best_cost;
        for &header in &source.headers {
            unit.parsed[header] = true;
        }
        unit.members.push(source.path);
    }
    units
}

// The project headers that `file` includes (`#include "path"`, a path from the crate root),
// as indexes into `headers`. Each header is read once, the first time any file includes it,
// and added with what it includes in turn.
fn direct_includes(root: &Path, file: &Path, headers: &mut Vec<Header>) -> Vec<usize> {
    let mut includes = Vec::new();
    let Ok(text) = fs::read_to_string(root.join(file)) else { return includes };
    for text_line in text.lines() {
        let Some(rest) = text_line.trim_start().strip_prefix("#include \"") else { continue };
        let Some(end) = rest.find('"') else { continue };
        let header = Path::new(&rest[..end]);
        let mut index = headers.len();
        for (i, known) in headers.iter().enumerate() {
            if known.path == header {
                index = i;
            }
        }
        if index == headers.len() {
            let size = fs::metadata(root.join(header)).map_or(0, |metadata| metadata.len());
            headers.push(Header { path: header.to_path_buf(), size, includes: Vec::new() });
            headers[index].includes = direct_includes(root, header, headers);
        }
        includes.push(index);
    }
    includes
}

// Adds to `included` the headers of `direct` and all they include, directly or not.
fn include_closure(direct: &[usize], headers: &[Header], included: &mut Vec<usize>) {
    for &header in direct {
        if !included.contains(&header) {
            included.push(header);
            include_closure(&headers[header].includes, headers, included);
        }
    }
}

// Writes unity file `index` of `members`, in path order, and returns its path. The file is
// rewritten only when its text changes, so that a second build compiles nothing.
pub fn write_unit(out_dir: &Path, index: usize, members: &[PathBuf]) -> PathBuf {
    let mut sorted: Vec<&PathBuf> = Vec::with_capacity(members.len());
    for member in members {
        let at = sorted.partition_point(|known| *known < member);
        sorted.insert(at, member);
    }
    // Each named from the package root, which is on the include path, with `/` between the
    // names: the text is the same wherever the package is, and no drive letter, `\`, space or
    // character beyond ASCII of the package's own path has to pass through an `#include`.
    let mut text = String::new();
    for member in sorted {
        let names: Vec<_> = member.iter().map(|name| name.to_string_lossy()).collect();
        line(&mut text, &["#include \"", &names.join("/"), "\""]);
    }
    let path = out_dir.join(["unit", &index.to_string(), ".cpp"].concat());
    if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
        fs::write(&path, text).expect("write a unity file");
    }
    path
}
