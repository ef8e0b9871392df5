/* The command agent of the emulated 32-bit machine: process 1 of the guest once its root
 * is mounted. Each virtio serial port named "cmd*" gets a worker that runs one command at
 * a time for whichever host process holds that port, and streams the command's standard
 * output and error back as they come. Process 1 itself only reaps: orphans of commands
 * (daemons such as a kept-alive wineserver) end up with it, and a worker that dies is
 * started again.
 *
 * Frames on a port, both ways: one type byte, a 32-bit little-endian length, the payload.
 *   host -> guest  'H' hello (a nonce), 'R' request, 'I' standard input bytes,
 *                  'i' end of standard input, 'K' a signal for the command's process group
 *   guest -> host  'H' the hello's nonce echoed, 'O' standard output, 'E' standard error,
 *                  'X' how the command ended: "exit N" or "signal N", then " at OFFSET"
 *                  where its input was a shared file (the offset it left there)
 * A request is NUL-terminated strings: the protocol version, the directory, the umask in
 * octal, the file size limit in bytes ("-1": none), three descriptor modes, the input
 * file's path and offset (empty unless its mode is 'r'), the number of environment
 * entries, the entries, then the command's arguments. A descriptor mode is 'p' (a pipe to
 * or from the host), 'n' (/dev/null), 'c' (closed), 'f' (/dev/full), 'g' (a pipe whose
 * reader is gone), for standard input 'r' (a file of a share, opened at the host's offset)
 * and for standard error '1' (the same as output).
 *
 * A new hello, or the host leaving the port, ends a session: the command's process group
 * is killed. Bytes from an earlier session may still reach the next host, which skips
 * everything before the echo of its own nonce. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/reboot.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { PROTOCOL_VERSION = 2, MAX_FRAME = 1 << 20, CHUNK = 65536, MAX_PORTS = 16 };
/* After the command has ended, its pipes may stay open in a process it left behind: once
 * nothing has come through them for this long the session ends without them. */
enum { LEFT_OPEN_MS = 1000 };
/* No host on the port: it is looked at again after this long. */
enum { NO_HOST_MS = 20 };
/* The guest learns of a host's arrival and departure on a queue of its own, apart from the
 * bytes: a new host's first bytes may come while the port still looks unheld, or the old
 * host's departure be told after the new one's bytes. Only a port unheld for this long has
 * no host. */
enum { HOST_CHANGE_MS = 2000 };

static const char BASE_PATH[] = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

static void say(const char* text) {
  int fd = open("/dev/console", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  (void)!write(fd, text, strlen(text));
  close(fd);
}

static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* ---- the port ---------------------------------------------------------------------- */

struct Port {
  int fd;
  unsigned char* in;  /* bytes read from the host and not yet taken as frames */
  size_t in_used, in_size;
  int host_gone;
};

static void pause_ms(long ms) {
  struct timespec pause = {0, ms * 1000000L};
  nanosleep(&pause, NULL);
}

/* A port without a host takes no bytes: they wait for one for HOST_CHANGE_MS. A host that
 * holds the port but reads slowly is waited for as long as it takes. */
static int write_all(int fd, const void* data, size_t n) {
  const unsigned char* p = data;
  long long unheld_since = -1;
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      struct pollfd wait_out = {fd, POLLOUT, 0};
      poll(&wait_out, 1, 100);
      if (wait_out.revents & POLLHUP) {
        if (unheld_since < 0) unheld_since = now_ms();
        if (now_ms() - unheld_since > HOST_CHANGE_MS) return -1;
        pause_ms(NO_HOST_MS / 4);
      } else {
        unheld_since = -1;
      }
      continue;
    }
    if (w <= 0) return -1;
    p += w;
    n -= (size_t)w;
  }
  return 0;
}

static int send_frame(struct Port* port, char type, const void* data, size_t n) {
  unsigned char head[5] = {(unsigned char)type, (unsigned char)n, (unsigned char)(n >> 8),
                           (unsigned char)(n >> 16), (unsigned char)(n >> 24)};
  if (write_all(port->fd, head, sizeof head) != 0 || write_all(port->fd, data, n) != 0) {
    port->host_gone = 1;
    return -1;
  }
  return 0;
}

/* Reads what the port has. Returns 1 when bytes came, 0 when none did, and -1 when the
 * port looks unheld. */
static int fill(struct Port* port) {
  if (port->in_size - port->in_used < CHUNK) {
    port->in_size = port->in_size * 2 + CHUNK;
    port->in = realloc(port->in, port->in_size);
    if (port->in == NULL) abort();
  }
  ssize_t n = read(port->fd, port->in + port->in_used, port->in_size - port->in_used);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (n <= 0) return -1;
  port->in_used += (size_t)n;
  return 1;
}

/* One whole frame from the buffer, if there is one: its type, payload and length. The
 * payload stays valid until the next call. */
static int next_frame(struct Port* port, char* type, unsigned char** payload, size_t* n,
                      size_t* consumed) {
  if (*consumed) {
    memmove(port->in, port->in + *consumed, port->in_used - *consumed);
    port->in_used -= *consumed;
    *consumed = 0;
  }
  if (port->in_used < 5) return 0;
  const unsigned char* h = port->in;
  size_t length = (size_t)h[1] | (size_t)h[2] << 8 | (size_t)h[3] << 16 | (size_t)h[4] << 24;
  if (length > MAX_FRAME) {  /* not a frame of ours: drop the byte and look again */
    *consumed = 1;
    return next_frame(port, type, payload, n, consumed);
  }
  if (port->in_used < 5 + length) return 0;
  *type = (char)h[0];
  *payload = port->in + 5;
  *n = length;
  *consumed = 5 + length;
  return 1;
}

/* ---- one command ------------------------------------------------------------------- */

struct Request {
  const char* directory;
  mode_t umask_value;
  long long file_size_limit;
  char modes[3];
  const char* input_path;
  long long input_offset;
  char** environment;
  char** arguments;
};

/* Splits a request's payload in place; returns 0, or -1 when it is malformed. */
static int parse_request(unsigned char* payload, size_t n, struct Request* r) {
  enum { MAX_STRINGS = 4096 };
  static char* strings[MAX_STRINGS + 1];
  size_t count = 0;
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (payload[i] != 0) continue;
    if (count == MAX_STRINGS) return -1;
    strings[count++] = (char*)payload + start;
    start = i + 1;
  }
  if (start != n || count < 9 || atoi(strings[0]) != PROTOCOL_VERSION) return -1;
  r->directory = strings[1];
  r->umask_value = (mode_t)strtol(strings[2], NULL, 8);
  r->file_size_limit = strtoll(strings[3], NULL, 10);
  if (strlen(strings[4]) != 3) return -1;
  memcpy(r->modes, strings[4], 3);
  r->input_path = strings[5];
  r->input_offset = strtoll(strings[6], NULL, 10);
  size_t env_count = (size_t)strtoul(strings[7], NULL, 10);
  if (8 + env_count >= count) return -1;
  /* The environment needs a PATH ahead of the host's entries and a terminator after
   * them: it is built in its own array. */
  static char* environment[MAX_STRINGS + 8];
  size_t e = 0;
  environment[e++] = (char*)BASE_PATH;
  environment[e++] = "HOME=/root";
  environment[e++] = "USER=root";
  environment[e++] = "LOGNAME=root";
  environment[e++] = "SHELL=/bin/sh";
  environment[e++] = "TMPDIR=/var/tmp";  /* memory of the guest's own: see guest-init */
  environment[e++] = "I386_MACHINE_GUEST=1";
  for (size_t i = 0; i < env_count; ++i) environment[e++] = strings[8 + i];
  environment[e] = NULL;
  r->environment = environment;
  strings[count] = NULL;
  r->arguments = strings + 8 + env_count;
  return 0;
}

/* Where a later entry sets the same name, that one counts, as in a shell's export. */
static const char* lookup(char** environment, const char* name) {
  const char* found = NULL;
  size_t length = strlen(name);
  for (char** e = environment; *e != NULL; ++e) {
    if (strncmp(*e, name, length) == 0 && (*e)[length] == '=') found = *e + length + 1;
  }
  return found;
}

static void fail_in_child(const char* what, const char* name, int status) {
  char text[512];
  snprintf(text, sizeof text, "i386-machine: %s %s: %s\n", what, name, strerror(errno));
  (void)!write(2, text, strlen(text));
  _exit(status);
}

/* The descriptor a mode gives, or -1 for a closed one; the pipe end for the host side
 * is left in *host_end. */
static int descriptor_for(char mode, int for_input, int* host_end) {
  int ends[2];
  *host_end = -1;
  switch (mode) {
    case 'n': return open("/dev/null", for_input ? O_RDONLY : O_WRONLY);
    case 'f': return open("/dev/full", O_WRONLY);
    case 'c': return -1;
    case 'g':
      if (pipe(ends) != 0) return -1;
      close(ends[0]);
      return ends[1];
    default:  /* 'p' */
      if (pipe2(ends, O_CLOEXEC) != 0) return -1;
      if (for_input) {
        *host_end = ends[1];
        return ends[0];
      }
      *host_end = ends[0];
      return ends[1];
  }
}

static void place(int fd, int target) {
  if (fd < 0) {
    close(target);
  } else if (fd == target) {
    fcntl(fd, F_SETFD, 0);
  } else {
    dup2(fd, target);
  }
}

struct Session {
  pid_t pid;
  int status;
  int in_fd, out_fd, err_fd;  /* host ends; -1 when closed */
  unsigned char* pending_in;
  size_t pending_used, pending_size;
  int in_ended;
  long long ended_at, last_output_at;
  int input_file;  /* the command's input where it is a shared file, else -1 */
};

static void close_fd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

static int lift_above_standard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return high;
}

static int start_command(struct Request* r, struct Session* s) {
  int child_end[3];
  int host_end[3];
  s->input_file = -1;
  for (int i = 0; i < 3; ++i) {
    char mode = r->modes[i];
    if (i == 0 && mode == 'r') {
      /* The command shares this descriptor's offset: its end is read back after it. */
      child_end[0] = open(r->input_path, O_RDONLY | O_CLOEXEC);
      if (child_end[0] < 0 || lseek(child_end[0], r->input_offset, SEEK_SET) < 0) return -1;
      child_end[0] = lift_above_standard(child_end[0]);
      s->input_file = fcntl(child_end[0], F_DUPFD_CLOEXEC, 10);
      host_end[0] = -1;
      continue;
    }
    if (i == 2 && mode == '1') {
      child_end[i] = -1;
      host_end[i] = -1;
      continue;
    }
    child_end[i] = lift_above_standard(descriptor_for(mode, i == 0, &host_end[i]));
    host_end[i] = lift_above_standard(host_end[i]);
  }
  s->pid = fork();
  if (s->pid == 0) {
    setpgid(0, 0);
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, NULL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, NULL);
    umask(r->umask_value);
    if (r->file_size_limit >= 0) {
      struct rlimit limit = {(rlim_t)r->file_size_limit, (rlim_t)r->file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    place(child_end[2], 2);  /* first, so that a failure below can be told */
    if (chdir(r->directory) != 0) fail_in_child("cannot enter", r->directory, 126);
    place(child_end[0], 0);
    place(child_end[1], 1);
    if (r->modes[2] == '1') {
      if (child_end[1] >= 0) dup2(1, 2); else close(2);
    }
    close_range(3, ~0U, 0);
    const char* path = lookup(r->environment, "PATH");
    if (path != NULL) setenv("PATH", path, 1);  /* execvpe searches the caller's PATH */
    execvpe(r->arguments[0], r->arguments, r->environment);
    fail_in_child("cannot run", r->arguments[0], errno == ENOENT ? 127 : 126);
  }
  for (int i = 0; i < 3; ++i) {
    if (child_end[i] >= 0) close(child_end[i]);
  }
  if (s->pid < 0) {
    for (int i = 0; i < 3; ++i) {
      if (host_end[i] >= 0) close(host_end[i]);
    }
    close_fd(&s->input_file);
    return -1;
  }
  setpgid(s->pid, s->pid);
  s->in_fd = host_end[0];
  s->out_fd = host_end[1];
  s->err_fd = host_end[2];
  if (s->in_fd >= 0) fcntl(s->in_fd, F_SETFL, O_NONBLOCK);
  s->in_ended = 0;
  s->pending_used = 0;
  s->ended_at = -1;
  return 0;
}

static void end_session(struct Session* s) {
  if (s->pid > 0) {
    kill(-s->pid, SIGKILL);
    waitpid(s->pid, NULL, 0);
    s->pid = 0;
  }
  close_fd(&s->input_file);
  close_fd(&s->in_fd);
  close_fd(&s->out_fd);
  close_fd(&s->err_fd);
}

static int self_pipe[2];

static void on_child(int sig) {
  (void)sig;
  int saved = errno;
  (void)!write(self_pipe[1], "", 1);
  errno = saved;
}

static void queue_input(struct Session* s, const unsigned char* data, size_t n) {
  if (s->in_fd < 0) return;  /* the command closed its input: the bytes go nowhere */
  if (s->pending_used + n > s->pending_size) {
    s->pending_size = (s->pending_used + n) * 2;
    s->pending_in = realloc(s->pending_in, s->pending_size);
    if (s->pending_in == NULL) abort();
  }
  memcpy(s->pending_in + s->pending_used, data, n);
  s->pending_used += n;
}

static void flush_input(struct Session* s) {
  while (s->in_fd >= 0 && s->pending_used > 0) {
    ssize_t w = write(s->in_fd, s->pending_in, s->pending_used);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) return;
    if (w < 0) {  /* EPIPE: the command will read no more */
      close_fd(&s->in_fd);
      s->pending_used = 0;
      return;
    }
    memmove(s->pending_in, s->pending_in + w, s->pending_used - (size_t)w);
    s->pending_used -= (size_t)w;
  }
  if (s->in_fd >= 0 && s->in_ended && s->pending_used == 0) close_fd(&s->in_fd);
}

/* Copies what one of the command's outputs has to the host; at its end closes it. */
static void forward_output(struct Port* port, int* fd, char type, struct Session* s) {
  unsigned char chunk[CHUNK];
  ssize_t n = read(*fd, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    close_fd(fd);
    return;
  }
  s->last_output_at = now_ms();
  send_frame(port, type, chunk, (size_t)n);
}

static void report_end(struct Port* port, int status, int* input_file) {
  char text[64];
  int n;
  if (WIFSIGNALED(status)) {
    n = snprintf(text, sizeof text, "signal %d", WTERMSIG(status));
  } else {
    n = snprintf(text, sizeof text, "exit %d", WEXITSTATUS(status));
  }
  if (*input_file >= 0) {
    snprintf(text + n, sizeof text - (size_t)n, " at %lld",
             (long long)lseek(*input_file, 0, SEEK_CUR));
    close_fd(input_file);
  }
  send_frame(port, 'X', text, strlen(text));
}

/* Serves one port for ever. */
static void serve(const char* device) {
  struct Port port = {-1, NULL, 0, 0, 0};
  struct Session s = {0, 0, -1, -1, -1, NULL, 0, 0, 0, -1, 0, -1};
  if (pipe2(self_pipe, O_CLOEXEC | O_NONBLOCK) != 0) _exit(1);
  struct sigaction child_action;
  memset(&child_action, 0, sizeof child_action);
  child_action.sa_handler = on_child;
  child_action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &child_action, NULL);
  signal(SIGPIPE, SIG_IGN);
  port.fd = open(device, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (port.fd < 0) _exit(1);

  size_t consumed = 0;
  int running = 0;
  long long unheld_since = -1;
  for (;;) {
    /* Frames already read come first. */
    char type;
    unsigned char* payload;
    size_t n;
    while (next_frame(&port, &type, &payload, &n, &consumed)) {
      if (type == 'H') {
        if (running) end_session(&s);
        running = 0;
        send_frame(&port, 'H', payload, n);
      } else if (type == 'R' && !running) {
        struct Request r;
        int no_input = -1;
        if (parse_request(payload, n, &r) != 0) {
          static const char bad[] =
              "i386-machine: the guest's agent reads no such request; a guest of another "
              "version may be running (tools/i386-machine/stop ends it)\n";
          send_frame(&port, 'E', bad, sizeof bad - 1);
          report_end(&port, 125 << 8, &no_input);
        } else if (start_command(&r, &s) != 0) {
          static const char cannot[] = "i386-machine: cannot start the command\n";
          send_frame(&port, 'E', cannot, sizeof cannot - 1);
          report_end(&port, 125 << 8, &no_input);
        } else {
          running = 1;
        }
      } else if (type == 'I' && running) {
        queue_input(&s, payload, n);
      } else if (type == 'i' && running) {
        s.in_ended = 1;
      } else if (type == 'K' && running && n == 1 && s.pid > 0 && s.ended_at < 0) {
        kill(-s.pid, payload[0]);
      }
    }
    if (running) flush_input(&s);

    if (running && s.ended_at < 0 && waitpid(s.pid, &s.status, WNOHANG) == s.pid) {
      s.ended_at = now_ms();
      s.last_output_at = s.ended_at;
      s.pid = 0;
      close_fd(&s.in_fd);
    }
    if (running && s.ended_at >= 0) {
      if (now_ms() - s.last_output_at >= LEFT_OPEN_MS) {
        close_fd(&s.out_fd);
        close_fd(&s.err_fd);
      }
      if (s.out_fd < 0 && s.err_fd < 0) {
        report_end(&port, s.status, &s.input_file);
        running = 0;
      }
    }
    if (port.host_gone) {
      if (running) end_session(&s);
      running = 0;
      port.host_gone = 0;
      port.in_used = 0;
      consumed = 0;
    }

    struct pollfd fds[5];
    int count = 0;
    fds[count++] = (struct pollfd){port.fd, POLLIN, 0};
    fds[count++] = (struct pollfd){self_pipe[0], POLLIN, 0};
    int out_at = -1, err_at = -1, in_at = -1;
    if (running && s.out_fd >= 0) {
      out_at = count;
      fds[count++] = (struct pollfd){s.out_fd, POLLIN, 0};
    }
    if (running && s.err_fd >= 0) {
      err_at = count;
      fds[count++] = (struct pollfd){s.err_fd, POLLIN, 0};
    }
    if (running && s.in_fd >= 0 && s.pending_used > 0) {
      in_at = count;
      fds[count++] = (struct pollfd){s.in_fd, POLLOUT, 0};
    }
    int timeout = running && s.ended_at >= 0 ? 100 : (running ? 1000 : -1);
    if (poll(fds, (nfds_t)count, timeout) < 0) continue;
    if (fds[1].revents) {
      char drain[64];
      while (read(self_pipe[0], drain, sizeof drain) > 0) {
      }
    }
    if (out_at >= 0 && fds[out_at].revents) forward_output(&port, &s.out_fd, 'O', &s);
    if (err_at >= 0 && fds[err_at].revents) forward_output(&port, &s.err_fd, 'E', &s);
    if (in_at >= 0 && fds[in_at].revents) flush_input(&s);
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      /* With no host on the port, poll reports it readable as well as hung up, and a
       * read gives 0 at once: the port is looked at again after a pause, and a session
       * ends once the port has stayed unheld. */
      if (fill(&port) < 0) {
        if (unheld_since < 0) unheld_since = now_ms();
        if (running && now_ms() - unheld_since > HOST_CHANGE_MS) port.host_gone = 1;
        pause_ms(NO_HOST_MS);
      } else {
        unheld_since = -1;
      }
    } else {
      unheld_since = -1;
    }
  }
}

/* ---- process 1 --------------------------------------------------------------------- */

struct Worker {
  char device[300];
  pid_t pid;
};

static pid_t start_worker(const char* device) {
  pid_t pid = fork();
  if (pid == 0) {
    serve(device);
    _exit(0);
  }
  return pid;
}

int main(void) {
  static struct Worker workers[MAX_PORTS];
  int count = 0;
  DIR* ports = opendir("/sys/class/virtio-ports");
  struct dirent* entry;
  while (ports != NULL && (entry = readdir(ports)) != NULL && count < MAX_PORTS) {
    if (entry->d_name[0] == '.') continue;
    char path[300], name[64] = "";
    snprintf(path, sizeof path, "/sys/class/virtio-ports/%s/name", entry->d_name);
    FILE* f = fopen(path, "r");
    if (f == NULL) continue;
    if (fgets(name, sizeof name, f) == NULL) name[0] = 0;
    fclose(f);
    if (strncmp(name, "cmd", 3) != 0) continue;
    snprintf(workers[count].device, sizeof workers[count].device, "/dev/%s", entry->d_name);
    workers[count].pid = start_worker(workers[count].device);
    ++count;
  }
  if (ports != NULL) closedir(ports);
  char text[80];
  snprintf(text, sizeof text, "i386-machine: agent ready on %d ports\n", count);
  say(text);
  if (count == 0) {
    sync();
    reboot(RB_POWER_OFF);
  }
  for (;;) {
    int status;
    pid_t pid = wait(&status);
    if (pid < 0) {
      if (errno == ECHILD) pause();
      continue;
    }
    for (int i = 0; i < count; ++i) {
      if (workers[i].pid != pid) continue;
      say("i386-machine: a worker ended; starting it again\n");
      sleep(1);
      workers[i].pid = start_worker(workers[i].device);
    }
  }
}
