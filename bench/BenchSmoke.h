#pragma once

#include <cstring>

// "--smoke" among a benchmark's arguments asks for the smallest workload
// that still goes through each of its steps: the test command runs every
// benchmark so, to see that it builds and runs to its end. Such a run
// measures nothing.
inline bool &BenchSmokeFlag()
{
    static bool smoke = false;
    return smoke;
}

inline bool BenchSmoke()
{
    return BenchSmokeFlag();
}

// Takes "--smoke" out of the arguments (Google Benchmark refuses what it
// does not know) and remembers it.
inline bool TakeBenchSmoke(int &argc, char **argv)
{
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--smoke") == 0)
            BenchSmokeFlag() = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return BenchSmoke();
}
