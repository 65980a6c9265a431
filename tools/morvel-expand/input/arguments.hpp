#pragma once

#include <string>
#include <vector>

namespace morvel_expand {

/// The program's command line, its name first, each argument in UTF-8. POSIX systems give
/// `main` the bytes as typed; Windows gives `main` the arguments in the ANSI code page, where
/// most characters are lost, so there they are read again from the UTF-16 command line.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace morvel_expand
