// Preloaded into the program by the fault tests (LD_PRELOAD) to make the
// system fail at one chosen moment, the same way on every run. Each fault
// is asked for through the environment:
//
// TESSEL_FAULT_WRITE=<name part>:<bytes>
//   writes to a file whose path holds <name part> fail with ENOSPC once
//   <bytes> bytes have gone to it (the disk fills up midway).
// TESSEL_FAULT_WRITE_KILL=<name part>:<bytes>
//   as above, but the process is killed there instead (power cut).
// TESSEL_FAULT_RENAME=<name part>
//   renaming a file whose path holds <name part> fails with EIO.
// TESSEL_FAULT_DENY=<name part>
//   opening such a file fails with EACCES (what root never meets).
// TESSEL_FAULT_REOPEN=<name part>:remove|truncate|grow
//   the second time such a file is opened for reading, it is first
//   removed, cut to 3 bytes, or given more lines.
// TESSEL_FAULT_THREAD=1
//   no thread can be started (as under a process limit).
// TESSEL_FAULT_DLOPEN=<name part>
//   a library whose name holds <name part> cannot be loaded (not installed).
#include <dlfcn.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// "<part>:<rest>" from the environment; false when not set.
bool fault(const char* var, char* part, size_t part_size, const char** rest) {
  const char* value = getenv(var);
  if (!value) return false;
  const char* colon = strchr(value, ':');
  size_t n = colon ? static_cast<size_t>(colon - value) : strlen(value);
  if (n >= part_size) return false;
  memcpy(part, value, n);
  part[n] = '\0';
  *rest = colon ? colon + 1 : "";
  return true;
}

bool fd_path_holds(int fd, const char* part) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return strstr(path, part) != nullptr;
}

size_t written_so_far = 0;
int reopen_count = 0;

// What happens before an open: a denial, or the change made between the
// automargin scan and the second read.
bool before_open(const char* path, int flags) {
  char part[512];
  const char* rest;
  if (fault("TESSEL_FAULT_DENY", part, sizeof part, &rest) && strstr(path, part)) {
    errno = EACCES;
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY &&
      fault("TESSEL_FAULT_REOPEN", part, sizeof part, &rest) && strstr(path, part) &&
      ++reopen_count == 2) {
    if (strcmp(rest, "remove") == 0) {
      unlink(path);
    } else if (strcmp(rest, "truncate") == 0) {
      if (truncate(path, 3) != 0) abort();
    } else if (strcmp(rest, "grow") == 0) {
      using OpenFn = int (*)(const char*, int, ...);
      int fd = next<OpenFn>("open")(path, O_WRONLY | O_APPEND);
      const char more[] = "grown line one\ngrown line two\n";
      if (fd >= 0) {
        if (next<ssize_t (*)(int, const void*, size_t)>("write")(fd, more, sizeof more - 1) < 0) abort();
        close(fd);
      }
    }
  }
  return true;
}

mode_t mode_argument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  if (!before_open(path, flags)) return -1;
  return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  if (!before_open(path, flags)) return -1;
  return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  char part[512];
  const char* rest;
  bool kill_instead = false;
  bool chosen = fault("TESSEL_FAULT_WRITE", part, sizeof part, &rest);
  if (!chosen) chosen = kill_instead = fault("TESSEL_FAULT_WRITE_KILL", part, sizeof part, &rest);
  if (chosen && fd > 2 && fd_path_holds(fd, part)) {
    size_t limit = strtoul(rest, nullptr, 10);
    if (written_so_far + size > limit) {
      size_t room = limit - written_so_far;
      if (room > 0) {
        ssize_t done = real(fd, data, room);
        if (done > 0) written_so_far += static_cast<size_t>(done);
        return done;
      }
      if (kill_instead) raise(SIGKILL);
      errno = ENOSPC;
      return -1;
    }
    ssize_t done = real(fd, data, size);
    if (done > 0) written_so_far += static_cast<size_t>(done);
    return done;
  }
  return real(fd, data, size);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  if (getenv("TESSEL_FAULT_THREAD")) return EAGAIN;
  using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  return next<CreateFn>("pthread_create")(thread, attr, start, arg);
}

void* dlopen(const char* file, int mode) {
  char part[512];
  const char* rest;
  if (file && fault("TESSEL_FAULT_DLOPEN", part, sizeof part, &rest) && strstr(file, part))
    return nullptr;
  return next<void* (*)(const char*, int)>("dlopen")(file, mode);
}

int rename(const char* from, const char* to) {
  char part[512];
  const char* rest;
  if (fault("TESSEL_FAULT_RENAME", part, sizeof part, &rest) && strstr(from, part)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
