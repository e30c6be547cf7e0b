// pico-rss PROGRAM [ARGS...]: runs PROGRAM and prints its peak resident set
// in KiB. A small process of its own starts it, so the figure holds the
// program's memory and not that of a big parent: a process forked from the
// benchmark would carry the benchmark's pages into its peak.
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    pid_t hijo = 0;
    if (posix_spawn(&hijo, argv[1], nullptr, nullptr, argv + 1, environ) != 0)
        return 3;
    int estado = 0;
    rusage uso{};
    if (wait4(hijo, &estado, 0, &uso) != hijo)
        return 3;
    std::printf("%ld\n", uso.ru_maxrss);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 4;
}
