#pragma once
// Invariant checks that stay on in every build. The message says how to fix the caller, not what failed.

#include <cstdio>
#include <cstdlib>

#define TETHER_ASSERT(cond, message)                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "%s:%d: assertion '%s' failed: %s\n", __FILE__, __LINE__, #cond, message);  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
