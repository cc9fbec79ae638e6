// SEGCHECK_NOINLINE: keeps a function out of line, in each compiler's own
// words (nothing for a compiler that has none): for a function whose frame
// must be its own (the stack guard's), or whose loop the optimiser folds
// into its caller worse than it builds it alone.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define SEGCHECK_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define SEGCHECK_NOINLINE __declspec(noinline)
#else
#define SEGCHECK_NOINLINE
#endif
