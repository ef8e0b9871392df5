/* Times whole runs of several programs, interleaved, with fork, execve and wait4.
 *
 *   run_driver ROUNDS WARMUP DIR PROGRAM [DIR PROGRAM ...]
 *
 * Each round runs every program once, starting one further along the list each round so
 * that no program always follows the same one. A run removes DIR/output.txt, then forks;
 * the child changes to DIR and executes PROGRAM with no arguments and an empty
 * environment. The time is taken from before the fork to after wait4, so it includes the
 * fork. The first WARMUP rounds are not recorded. Prints, per program, one line:
 *
 *   PROGRAM median_ns p10_ns p90_ns min_ns
 *
 * and exits with 1 when a run did not end with status 0.
 *
 *   run_driver --peak-rss DIR PROGRAM [ARGUMENT...]
 *
 * runs PROGRAM once the same way under ptrace, stops it as it exits and prints its peak
 * resident set in KiB (VmHWM). With arguments, such as --dirs and directories, any exit
 * status will do; without, it must be 0. wait4's ru_maxrss cannot serve: it also counts the forked
 * copy of this driver from before the execve, which is larger than a small program. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef struct {
  const char* dir;
  const char* program;
  char output_path[4096];
  long long* times;
} Subject;

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int compare_times(const void* a, const void* b) {
  const long long x = *(const long long*)a, y = *(const long long*)b;
  return (x > y) - (x < y);
}

/* Runs one program once; returns its time in ns, or -1 when it did not exit with 0. */
static long long run_once(Subject* s) {
  static char* const NO_ENVIRONMENT[] = {NULL};
  char* const arguments[] = {(char*)s->program, NULL};
  if (unlink(s->output_path) != 0 && errno != ENOENT) return -1;

  const long long start = now_ns();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(s->dir) == 0) execve(s->program, arguments, NO_ENVIRONMENT);
    _exit(127);
  }
  if (child < 0) return -1;
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return -1;
  const long long elapsed = now_ns() - start;

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s: status %#x\n", s->program, status);
    return -1;
  }
  return elapsed;
}

/* VmHWM of a stopped process, in KiB; -1 when it cannot be read. */
static long peak_rss_kib(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) return -1;
  char line[256];
  long kib = -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  fclose(status);
  return kib;
}

static int measure_peak_rss(const char* dir, const char* program, char** arguments) {
  static char* const NO_ENVIRONMENT[] = {NULL};
  const int any_status = arguments[1] != NULL;
  const pid_t child = fork();
  if (child == 0) {
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    if (chdir(dir) == 0) execve(program, arguments, NO_ENVIRONMENT);
    _exit(127);
  }
  if (child < 0) return 1;

  long kib = -1;
  int status = 0;
  int options_set = 0;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    int signal = 0;
    if (!options_set) {  /* the stop after the execve */
      ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)(long)PTRACE_O_TRACEEXIT);
      options_set = 1;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      kib = peak_rss_kib(child);  /* the address space still exists here */
    } else {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, child, NULL, (void*)(long)signal);
  }
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !any_status) || kib < 0) {
    fprintf(stderr, "%s: status %#x, VmHWM %ld\n", program, status, kib);
    return 1;
  }
  printf("%s %ld\n", program, kib);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "--peak-rss") == 0) {
    return measure_peak_rss(argv[2], argv[3], argv + 3);  /* argv[3] is the program's name */
  }
  if (argc < 5 || (argc - 3) % 2 != 0) {
    fprintf(stderr, "usage: %s ROUNDS WARMUP DIR PROGRAM [DIR PROGRAM ...]\n"
                    "       %s --peak-rss DIR PROGRAM [ARGUMENT...]\n", argv[0], argv[0]);
    return 2;
  }
  const int rounds = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  const int count = (argc - 3) / 2;
  if (rounds < 1 || warmup < 0) return 2;

  Subject* subjects = calloc((size_t)count, sizeof *subjects);
  if (subjects == NULL) return 2;
  for (int i = 0; i < count; ++i) {
    Subject* s = &subjects[i];
    s->dir = argv[3 + 2 * i];
    s->program = argv[4 + 2 * i];
    snprintf(s->output_path, sizeof s->output_path, "%s/output.txt", s->dir);
    s->times = calloc((size_t)rounds, sizeof *s->times);
    if (s->times == NULL) return 2;
  }

  for (int round = 0; round < warmup + rounds; ++round) {
    for (int k = 0; k < count; ++k) {
      Subject* s = &subjects[(round + k) % count];
      const long long t = run_once(s);
      if (t < 0) return 1;
      if (round >= warmup) s->times[round - warmup] = t;
    }
  }

  for (int i = 0; i < count; ++i) {
    Subject* s = &subjects[i];
    qsort(s->times, (size_t)rounds, sizeof *s->times, compare_times);
    printf("%s %lld %lld %lld %lld\n", s->program, s->times[rounds / 2], s->times[rounds / 10],
           s->times[rounds - 1 - rounds / 10], s->times[0]);
  }
  return 0;
}
