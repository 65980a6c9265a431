//! Programs built on the macros; the assertions live in tests/.
