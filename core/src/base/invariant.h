#pragma once
// A broken internal invariant stops the process at once, naming the source position.
// Nothing is unwound: the state is already wrong, so nothing may run on it.

[[noreturn]] void invariant_failed(const char* what, const char* file, int line);

#define KALVO_INVARIANT(cond) \
    do { if (!(cond)) invariant_failed(#cond, __FILE__, __LINE__); } while (0)
