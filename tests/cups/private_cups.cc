/*
 * Sets up a private printing system for tests and takes it down again: a D-Bus bus, ippeveprinter,
 * a CUPS scheduler and a raw socket printer, all on loopback ports and rooted in one temporary
 * directory. Every process is started by spawn, which forks, ties the child's life to the test
 * process and sends its streams to log files; Child, run and run_client then reap it within a time
 * limit. PrivateCups must start the bus, the printer, the scheduler and then the queues in that
 * order, and each step waits until its service answers. Results are read back from files the
 * scheduler and printer leave in the directory, and from the jobs the SocketPrinter thread
 * collects.
 */
#include "cups/private_cups.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened yields an empty string, because nothing is copied from the unopened
// buffer; job_control relies on this while the scheduler has not yet written a job's file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Our environment with these changes (an empty value removes the
// variable), as exec wants it.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> env;
  // Entries without '=' are dropped. Because the copy goes into a std::map, the result comes out
  // sorted by variable name.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) env.erase(name);
    else env[name] = value;
  }
  std::vector<std::string> strings;
  for (const auto& [name, value] : env) strings.push_back(name + "=" + value);
  return strings;
}

// The pointers point into the strings themselves, so the strings must stay alive and unresized
// until exec. The final nullptr ends the array, as exec requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Starts the program with its output appended to the log (its errors to
// the second log, when one is given); the kernel kills it if the test
// process dies first.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& log, const std::string& error_log = "",
            const std::string& input = "/dev/null") {
  std::vector<std::string> args = argv, env_strings = environment_with(env);
  std::vector<char*> arg_pointers = pointers(args), env_pointers = pointers(env_strings);
  pid_t parent = getpid();
  // The parent gets the child's pid straight back. Everything below runs only in the child.
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl took effect, and then no death signal would ever come; a
  // changed parent pid shows this, so the child quits.
  if (getppid() != parent) _exit(127);
  int in = open(input.c_str(), O_RDONLY);
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // With no second log, standard error shares the output log's descriptor, so both streams
  // interleave in one file.
  int err = error_log.empty() ? out : open(error_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
  _exit(127);
}

bool reaped(pid_t pid, int* status, Clock::time_point until) {
  for (;;) {
    pid_t got = waitpid(pid, status, WNOHANG);
    // Returns true once the child is reaped, or when waitpid fails for a reason other than EINTR.
    // This keeps the loop from spinning until the deadline on a pid that cannot be waited for.
    if (got == pid || (got < 0 && errno != EINTR)) return true;
    if (Clock::now() > until) return false;
    usleep(20000);
  }
}

bool can_connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// The files in a directory whose names start so, sorted.
std::vector<std::string> files_starting(const std::string& dir, const std::string& prefix,
                                        const std::string& suffix) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename();
    // rfind with a start of 0 matches only at the name's beginning. An empty suffix matches every
    // name, so submitted_documents takes every spool file starting with "d".
    if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(entry.path());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// @DIR@ is replaced by the temporary directory through filled. The bus's socket appearing at that
// path is what start_bus waits for.
const char* const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=@DIR@/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// PreserveJobFiles and PreserveJobHistory keep each job's document and attribute files in the
// spool after printing. submitted_documents and job_control read those files once the jobs are
// done.
const char* const kCupsdConfig = R"(Listen 127.0.0.1:@PORT@
Browsing Off
LogLevel warn
ErrorPolicy abort-job
PreserveJobFiles Yes
PreserveJobHistory Yes
DefaultPolicy open
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

// Every place the scheduler writes is in the temporary directory; the
// printcap too, which would otherwise replace the system's.
const char* const kCupsFilesConfig = R"(ServerRoot @DIR@/etc
RequestRoot @DIR@/spool
TempDir @DIR@/tmp
CacheDir @DIR@/cache
StateDir @DIR@/state
ErrorLog @DIR@/log/error_log
AccessLog @DIR@/log/access_log
PageLog @DIR@/log/page_log
Printcap @DIR@/printcap
FileDevice Yes
)";

// Every occurrence is replaced, and the search restarts from the beginning each time.
std::string filled(std::string text, const std::string& name, const std::string& value) {
  for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
  return text;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& log)
    : pid_(spawn(argv, env, log)) {}

Child::~Child() { stop(); }

// pid_ is set to -1 at the end, so the destructor's call after an explicit stop does nothing.
// After 10 seconds without exiting, SIGTERM gives way to SIGKILL and a blocking wait that is
// retried on EINTR.
void Child::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!reaped(pid_, &status, Clock::now() + std::chrono::seconds(10))) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 lets the kernel choose a port, which getsockname reads back. The socket is
  // closed at once, so another process can take the port before the caller uses it;
  // start_scheduler retries for that reason.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

bool wait_for_port(int port, int seconds) {
  auto until = Clock::now() + std::chrono::seconds(seconds);
  // A single connection attempt is made every 50 ms until the deadline.
  while (Clock::now() < until) {
    if (can_connect(port)) return true;
    usleep(50000);
  }
  return false;
}

SocketPrinter::SocketPrinter() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The throw comes before the thread starts, so a failed constructor leaves no thread to join.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 || pipe2(stop_pipe_, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // The thread starts last, after listener_ and stop_pipe_ exist, because serve uses both at once.
  thread_ = std::thread([this] { serve(); });
}

SocketPrinter::~SocketPrinter() {
  (void)!write(stop_pipe_[1], "x", 1);
  thread_.join();
  close(listener_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

// One connection at a time, each read to its end, as a printer's raw
// port takes jobs.
void SocketPrinter::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    // The stop request is checked before accept, so a connection still pending when the printer
    // stops is never taken.
    if (fds[1].revents) return;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string job;
    char buffer[65536];
    // The job ends only when the sender closes its side (read returns 0). A read error keeps
    // whatever bytes had arrived as the job.
    for (ssize_t got; (got = read(connection, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      job.append(buffer, static_cast<size_t>(got));
    }
    close(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    arrived_.notify_all();
  }
}

std::vector<std::string> SocketPrinter::wait_for(size_t count, int seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers jobs that arrived before the call, as well as spurious wake-ups. On
  // timeout, every job so far is returned, possibly fewer than count, so callers check the size.
  arrived_.wait_for(lock, std::chrono::seconds(seconds), [&] { return jobs_.size() >= count; });
  return jobs_;
}

PrivateCups::PrivateCups() {
  char name[] = "/tmp/tessel-cups-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("cannot make a temporary directory");
  dir_ = name;
  // The scheduler runs filters and backends as another user.
  chmod(dir_.c_str(), 0755);
  // These are the directories named in kCupsFilesConfig, plus home for client_env and printed for
  // ippeveprinter's output.
  for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log", "home", "printed"})
    fs::create_directory(dir_ + "/" + sub);
  try {
    // The order matters: ippeveprinter needs the bus, add_queues needs ipp_port_ and a running
    // scheduler, and the socket printer already exists as a member.
    start_bus();
    start_printer();
    start_scheduler();
    add_queues();
  } catch (...) {
    // A throwing constructor skips the destructor, so the processes started so far must be stopped
    // here before the directory goes.
    children_.clear();
    fs::remove_all(dir_);
    throw;
  }
}

PrivateCups::~PrivateCups() {
  // The scheduler first, while the printer it may be talking to is there.
  while (!children_.empty()) children_.pop_back();
  fs::remove_all(dir_);
}

std::map<std::string, std::string> PrivateCups::client_env() const {
  // HOME points into the temporary directory, so per-user CUPS client files are looked up there
  // rather than in the real home.
  return {{"CUPS_SERVER", "localhost:" + std::to_string(cups_port_)},
          {"HOME", dir_ + "/home"},
          {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir_ + "/bus.sock"}};
}

// ippeveprinter gives up without a D-Bus system bus to look for avahi on;
// a bus of our own, with no avahi on it, is enough.
void PrivateCups::start_bus() {
  write_file(dir_ + "/bus.conf", filled(kBusConfig, "@DIR@", dir_));
  // An empty change map leaves the test's own environment unchanged for the daemon.
  children_.push_back(std::make_unique<Child>(
      std::vector<std::string>{"dbus-daemon", "--config-file=" + dir_ + "/bus.conf", "--nofork",
                               "--nopidfile"},
      std::map<std::string, std::string>{}, dir_ + "/log/bus.log"));
  auto until = Clock::now() + std::chrono::seconds(10);
  // The socket file appears when the daemon is listening; the check polls every 20 ms for up to 10
  // seconds.
  while (!fs::exists(dir_ + "/bus.sock")) {
    if (Clock::now() > until) throw std::runtime_error("dbus-daemon did not start");
    usleep(20000);
  }
}

void PrivateCups::start_printer() {
  ipp_port_ = free_port();
  // -k with -d keeps each document the printer receives in the printed directory, where
  // printed_documents finds it. client_env hands the printer the private bus address.
  children_.push_back(std::make_unique<Child>(
      std::vector<std::string>{"ippeveprinter", "-f", "application/pdf", "-k", "-d",
                               dir_ + "/printed", "-c", "/bin/true", "-r", "off", "-p",
                               std::to_string(ipp_port_), "tessel-test-pdf"},
      client_env(), dir_ + "/log/ippeveprinter.log"));
  if (!wait_for_port(ipp_port_, 20)) throw std::runtime_error("ippeveprinter did not start");
}

// The scheduler stays up when it cannot take its port, and says so in its
// log: then another port is tried.
void PrivateCups::start_scheduler() {
  // The file-locations config does not depend on the port, so it is written once; cupsd.conf is
  // rewritten with each new port.
  write_file(dir_ + "/etc/cups-files.conf", filled(kCupsFilesConfig, "@DIR@", dir_));
  for (int attempt = 0; attempt < 5; ++attempt) {
    cups_port_ = free_port();
    write_file(dir_ + "/etc/cupsd.conf", filled(kCupsdConfig, "@PORT@", std::to_string(cups_port_)));
    // -f keeps cupsd in the foreground, so the pid Child holds is the scheduler itself.
    children_.push_back(std::make_unique<Child>(
        std::vector<std::string>{"cupsd", "-f", "-c", dir_ + "/etc/cupsd.conf", "-s",
                                 dir_ + "/etc/cups-files.conf"},
        std::map<std::string, std::string>{}, dir_ + "/log/cupsd.log"));
    bool up = wait_for_port(cups_port_, 20);
    // An accepted connection alone could come from another process holding the port. The log line
    // shows whether this cupsd really took it.
    if (up && read_file(dir_ + "/log/error_log").find("Unable to open listen socket") ==
                  std::string::npos)
      return;
    // Stopping this attempt's cupsd before the next attempt keeps children_ holding only the
    // running scheduler.
    children_.pop_back();
  }
  throw std::runtime_error("cupsd did not start");
}

void PrivateCups::add_queues() {
  std::string raw = "socket://127.0.0.1:" + std::to_string(socket_printer_.port());
  std::string ipp = "ipp://localhost:" + std::to_string(ipp_port_) + "/ipp/print";
  // rejq shares rawq's socket printer but is then set to reject jobs by cupsreject. textq's file:
  // device URI is allowed only because kCupsFilesConfig sets FileDevice Yes.
  const std::vector<std::vector<std::string>> commands = {
      {"lpadmin", "-p", "rawq", "-E", "-v", raw, "-m", "raw"},
      {"lpadmin", "-p", "rejq", "-E", "-v", raw, "-m", "raw"},
      {"cupsreject", "rejq"},
      {"lpadmin", "-p", "pdfq", "-E", "-v", ipp, "-m", "everywhere"},
      {"lpadmin", "-p", "pdfa4", "-E", "-v", ipp, "-m", "everywhere"},
      {"lpadmin", "-p", "textq", "-E", "-v", "file:/dev/null", "-P",
       std::string(TESSEL_CUPS_TEST_DIR) + "/text-only.ppd"},
  };
  for (const auto& command : commands)
    if (run(command) != 0) throw std::runtime_error("failed: " + command[0] + " " + command[2]);
  // Given with -m everywhere, the paper would be ignored; given just after,
  // it is now and then lost as the scheduler settles the new queue, so it
  // is given again until the queue says A4.
  const std::vector<std::string> set_a4 = {"lpadmin", "-p", "pdfa4", "-o", "PageSize=A4"};
  const std::vector<std::string> check_a4 = {
      "ipptool", "-t", "ipp://localhost:" + std::to_string(cups_port_) + "/printers/pdfa4",
      std::string(TESSEL_CUPS_TEST_DIR) + "/a4-media.test"};
  // The loop makes up to 50 attempts 200 ms apart. ipptool exits with 0 only when the checks in
  // a4-media.test pass against the queue.
  for (int attempt = 0;; ++attempt) {
    if (attempt == 50) throw std::runtime_error("queue pdfa4 never took A4 paper");
    if (run(set_a4) == 0 && run(check_a4) == 0) break;
    usleep(200000);
  }
}

int PrivateCups::run(const std::vector<std::string>& argv) const {
  // Output and errors from every command go to one shared commands.log.
  pid_t pid = spawn(argv, client_env(), dir_ + "/log/commands.log");
  int status = 0;
  if (!reaped(pid, &status, Clock::now() + std::chrono::seconds(60))) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  // A command killed at the 60-second limit or ended by a signal gives -1, just as a spawn that
  // cannot exec gives 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ClientRun run_client(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env, const std::string& scratch_dir,
                     const std::string& typed) {
  std::string out = scratch_dir + "/client.out", err = scratch_dir + "/client.err";
  std::string in = scratch_dir + "/client.in";
  // spawn appends to its logs, so old output is removed first to keep this run's output apart from
  // earlier runs'.
  fs::remove(out);
  fs::remove(err);
  // The typed text is the child's whole standard input. An empty string gives an empty file, so
  // the first read sees end of input.
  std::ofstream(in, std::ios::binary | std::ios::trunc) << typed;
  ClientRun run;
  pid_t pid = spawn(argv, env, out, err, in);
  int status = 0;
  // When the child is killed or ends by a signal, status stays at ClientRun's -1; its output so
  // far is still read back.
  if (!reaped(pid, &status, Clock::now() + std::chrono::seconds(60))) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

std::vector<std::string> PrivateCups::submitted_documents() const {
  std::vector<std::string> documents;
  for (const std::string& path : files_starting(dir_ + "/spool", "d", ""))
    documents.push_back(read_file(path));
  return documents;
}

std::string PrivateCups::job_control(int job) const {
  char name[16];
  // For example, job 1 reads spool/c00001. The 16-byte buffer holds "/c", five digits and the
  // terminator.
  std::snprintf(name, sizeof name, "/c%05d", job);
  return read_file(dir_ + "/spool" + name);
}

std::vector<std::string> PrivateCups::printed_documents() const {
  // These are paths, not contents, unlike submitted_documents; callers read the files themselves.
  return files_starting(dir_ + "/printed", "", ".pdf");
}

}  // namespace tessel::testing
