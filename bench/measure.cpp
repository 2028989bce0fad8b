// kv5-measure: runs a program and reports its wall time, CPU time and peak memory, so that the
// benchmark needs nothing beyond the build.
//   kv5-measure [--stdout FILE] -- PROGRAM ARGS...
// prints "wall_s user_s sys_s maxrss_kb exit_status" on one line.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* output = "/dev/null";
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        }
        if (!std::strcmp(argv[i], "--stdout") && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        std::fprintf(stderr, "usage: kv5-measure [--stdout FILE] -- PROGRAM ARGS...\n");
        return 2;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: kv5-measure [--stdout FILE] -- PROGRAM ARGS...\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            close(fd);
        }
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0) return 2;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
    double sys = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
    int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.3f %.3f %.3f %ld %d\n", wall, user, sys, usage.ru_maxrss, exitStatus);
    return 0;
}
