/*
 * Builds a throwaway folder tree for each Sandbox and runs programs inside it. The constructor
 * makes a unique root with mkdtemp, creates app/, home/, config/, tmp/ and run/ below it, and
 * fills app/ from TAVLEN_APP_DIR, writing an exit-0 script, an empty file or an empty folder where
 * the built item is absent. Write, Script, Read and Exists all resolve relative paths against the
 * root through Path. Run starts a program in its own process group with the base environment plus
 * overrides, feeds its standard input, collects both outputs until they close or the deadline
 * passes, then reaps it. The destructor removes the whole tree.
 */
#include "sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sandbox {
namespace {

// Every folder string ends with "/", so callers add file names to it directly.
std::string Slash(const fs::path& p) { return p.string() + "/"; }

void CopyInto(const std::string& source, const std::string& target) {
  // recursive is needed for the system/ folder; overwrite_existing lets a copy replace a file
  // already present.
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The monotonic clock does not jump with wall-clock changes, so the deadline in Run counts only
  // elapsed time.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

Sandbox::Sandbox() : Sandbox(Options{}) {}

Sandbox::Sandbox(const Options& options) {
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer;
  // the std::string is copied into a vector for that.
  std::string base = fs::temp_directory_path().string() + "/tavlen-sandbox-XXXXXX";
  std::vector<char> tmpl(base.begin(), base.end());
  tmpl.push_back('\0');
  // canonical resolves any symbolic links in the temp path, so every path built from root_ is
  // already in resolved form.
  root_ = Slash(fs::canonical(mkdtemp(tmpl.data())));
  app_ = root_ + "app/";
  home_ = root_ + "home/";
  config_ = root_ + "config/";
  temp_ = root_ + "tmp/";
  runtime_ = root_ + "run/";
  for (const std::string& d : {app_, home_, config_, temp_, runtime_}) fs::create_directories(d);
  // run/ is narrowed to owner-only access because it becomes XDG_RUNTIME_DIR, which is expected to
  // be private to its user.
  fs::permissions(runtime_, fs::perms::owner_all);

  // TAVLEN_APP_DIR is supplied by the build as the folder of the built programs.
  const std::string built = std::string(TAVLEN_APP_DIR) + "/";
  // Copies, not links: the program finds its companions beside its own resolved file name.
  if (options.tavlen) CopyInto(built + "Tavlen", app_ + "Tavlen");
  // The real Kestrel: without a display (none is passed on) it ends at once and writes nothing.
  if (options.kestrel) {
    // When no built Kestrel exists, an exit-0 script takes its place, so a run that starts it
    // still goes on.
    if (fs::exists(built + "Kestrel")) CopyInto(built + "Kestrel", app_ + "Kestrel");
    else Script(app_ + "Kestrel", "exit 0\n");
  }
  if (options.osprey) Script(app_ + "Osprey", "exit 0\n");
  if (options.framework_db) {
    if (fs::exists(built + "framework.db")) CopyInto(built + "framework.db", app_ + "framework.db");
    else Write(app_ + "framework.db", "");
  }
  if (options.system) {
    if (fs::exists(built + "system")) CopyInto(built + "system", app_ + "system");
    else fs::create_directories(app_ + "system");
  }
}

Sandbox::~Sandbox() {
  std::error_code ec;
  // Owner rights are added back to the root before removal so remove_all can enter it; the
  // error_code overloads keep the destructor from throwing.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

// Only a leading "/" counts as absolute; an empty path becomes the root itself.
std::string Sandbox::Path(const std::string& path) const { return !path.empty() && path[0] == '/' ? path : root_ + path; }

std::string Sandbox::Write(const std::string& path, const std::string& bytes) const {
  std::string full = Path(path);
  fs::create_directories(fs::path(full).parent_path());
  // Binary mode and trunc write the bytes exactly and replace any earlier content.
  std::ofstream(full, std::ios::binary | std::ios::trunc) << bytes;
  return full;
}

std::string Sandbox::Script(const std::string& path, const std::string& body) const {
  std::string full = Write(path, "#!/bin/sh\n" + body);
  // Gives mode 0750, so the owner can execute the script, both through posix_spawn and through a
  // PATH lookup by the program under test.
  fs::permissions(full, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  return full;
}

std::string Sandbox::Read(const std::string& path) const {
  std::ifstream in(Path(path), std::ios::binary);
  // A missing file leaves the stream failed and yields "", which Opened() in the profile tests
  // relies on while it polls.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// symlink_status makes a dangling symbolic link count as existing.
bool Sandbox::Exists(const std::string& path) const { return fs::exists(fs::symlink_status(Path(path))); }

std::map<std::string, std::string> Sandbox::BaseEnvironment() const {
  const char* path = std::getenv("PATH");
  // Each folder is passed without its trailing "/"; LANG=C keeps locale-dependent output fixed.
  return {{"PATH", path ? path : "/usr/bin:/bin"},
          {"HOME", home_.substr(0, home_.size() - 1)},
          {"XDG_CONFIG_HOME", config_.substr(0, config_.size() - 1)},
          {"TMPDIR", temp_.substr(0, temp_.size() - 1)},
          {"XDG_RUNTIME_DIR", runtime_.substr(0, runtime_.size() - 1)},
          {"LANG", "C"}};
}

Result Sandbox::Run(const std::string& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::optional<std::string>>& env,
                    const std::string& stdin_text, int timeout_ms) const {
  Result result;
  std::map<std::string, std::string> vars = BaseEnvironment();
  // An override with a value replaces or adds a variable; nullopt erases it, which does nothing
  // when the base environment lacks it.
  for (const auto& [name, value] : env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> env_strings;
  // envp points into env_strings and argv into argv_strings, so both vectors must stay alive until
  // posix_spawn has returned.
  for (const auto& [name, value] : vars) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  // A name without "/" is taken from app_; posix_spawn does no PATH search, so a path is needed in
  // every case.
  std::string exe = program.find('/') == std::string::npos ? app_ + program : program;
  std::vector<std::string> argv_strings = {exe};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies onto 0, 1 and 2 do
  // not carry the flag. On failure the Result keeps exit_code -1.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child starts in root_, so relative paths the program opens resolve inside the sandbox.
  posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Process group 0 gives the child a new group whose id is its pid, so kill(-pid) below reaches
  // it and anything it started in that group.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent closes the child's ends so that reads on out and err see end-of-file once the child
  // and every process holding those ends have closed them.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return result;
  }
  // With SIGPIPE ignored, writing to a child that has already exited returns an error instead of
  // ending the test process.
  signal(SIGPIPE, SIG_IGN);
  if (!stdin_text.empty() && write(in[1], stdin_text.data(), stdin_text.size()) < 0) {
  }
  // Closing the write end gives the child end-of-file after the given answer.
  close(in[1]);

  int64_t deadline = NowMs() + timeout_ms;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // The wait time shrinks each round, so the whole loop never passes timeout_ms in total.
    int left = static_cast<int>(deadline - NowMs());
    if (left <= 0) {
      result.timed_out = true;
      break;
    }
    // A poll timeout or interruption loops back, where the deadline check ends the loop.
    if (poll(fds, 2, left) <= 0) continue;
    char chunk[4096];
    for (int i = 0; i < 2; ++i) {
      bool& open = i == 0 ? out_open : err_open;
      // POLLHUP and POLLERR are also read, so a closed pipe yields read 0 and is marked closed
      // instead of being polled forever.
      if (!open || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) (i == 0 ? result.out : result.err).append(chunk, static_cast<size_t>(n));
      else open = false;
    }
  }
  close(out[0]);
  close(err[0]);
  // On timeout the whole group is killed first; otherwise waitpid could block on a child that
  // never ends.
  if (result.timed_out) kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // A signal death maps to 128 plus its number, as a shell reports it: SIGKILL (9) gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace sandbox
