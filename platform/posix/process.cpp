// Starting programs on POSIX: posix_spawn with an argument vector, no shell, no quoting.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lines.h"
#include "platform/platform.h"

extern char** environ;

namespace platform {
namespace {

// Spawns program with its parameters; the optional actions redirect its handles.
bool Spawn(const std::string& program, const std::vector<std::string>& parameters,
           const std::string& working_folder, posix_spawn_file_actions_t* actions, pid_t* pid) {
  if (program.empty()) return false;
  std::vector<std::string> args;
  args.push_back(program);
  args.insert(args.end(), parameters.begin(), parameters.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t local;
  if (!actions) {
    posix_spawn_file_actions_init(&local);
    actions = &local;
  }
  if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(actions, working_folder.c_str());
  // A bare name means the file of that name in the current folder when there is one (the
  // callers test files by that name), else the program found along PATH.
  std::string path = program;
  bool search = path.find('/') == std::string::npos;
  if (search && FileSize(path) >= 0) {
    path = CurrentFolder() + path;
    search = false;
  }
  int rc = search ? posix_spawnp(pid, path.c_str(), actions, nullptr, argv.data(), environ)
                  : posix_spawn(pid, path.c_str(), actions, nullptr, argv.data(), environ);
  if (actions == &local) posix_spawn_file_actions_destroy(&local);
  return rc == 0;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

class PipedProgram : public ProgramOutput {
 public:
  PipedProgram(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
  ~PipedProgram() override {
    if (fd_ >= 0) close(fd_);
    if (!reaped_) ExitCode();
  }

  bool IsRunning() override {
    if (lines_.HasText()) return true;
    if (eof_) return !ChildEnded();
    return !OutputDone();
  }

  bool AvailableOutput() override {
    if (lines_.HasLine()) return true;
    // Wait briefly for more, so that a caller that asks again at once does not spin.
    if (eof_) Delay(10);
    else Fill(20);
    return lines_.HasLine() || (lines_.HasText() && OutputDone());
  }

  std::string ReadLine() override {
    while (!lines_.HasLine() && !OutputDone()) Fill(20);
    return lines_.TakeLine();
  }

  int ExitCode() override {
    if (!reaped_) {
      exit_code_ = WaitForExit(pid_);
      reaped_ = true;
    }
    return exit_code_;
  }

 private:
  void Fill(int timeout_ms) {
    if (eof_) return;
    struct pollfd p = {fd_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) return;
    if (r <= 0 && r != -1) return;
    char chunk[4096];
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) lines_.Append(chunk, static_cast<size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN)) eof_ = true;
  }
  // No more output is to come: the pipe is closed, or the program has ended and nothing it
  // wrote is waiting. A program it started may hold the pipe open long after it ended; its
  // output is no longer the program's.
  bool OutputDone() {
    if (eof_) return true;
    if (!ChildEnded()) return false;
    struct pollfd p = {fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }
  bool ChildEnded() {
    if (reaped_) return true;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    reaped_ = true;
    if (r < 0) exit_code_ = -1;
    else if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
    else exit_code_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return true;
  }

  pid_t pid_;
  int fd_;
  LineBuffer lines_;
  bool eof_ = false;
  bool reaped_ = false;
  int exit_code_ = -1;
};

// Standard input, output and error on /dev/null, for a program that runs on its own.
void NoConsole(posix_spawn_file_actions_t& actions) {
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
}

}  // namespace

bool RunProgram(const std::string& program, const std::vector<std::string>& parameters,
                const std::string& working_folder, bool wait, int* exit_code) {
  pid_t pid;
  bool started;
  if (wait) {
    started = Spawn(program, parameters, working_folder, nullptr, &pid);
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    NoConsole(actions);
    started = Spawn(program, parameters, working_folder, &actions, &pid);
    posix_spawn_file_actions_destroy(&actions);
  }
  if (!started) return false;
  if (wait) {
    int code = WaitForExit(pid);
    if (exit_code) *exit_code = code;
  }
  return true;
}

std::unique_ptr<ProgramOutput> RunProgramWithOutput(const std::string& program,
                                                    const std::vector<std::string>& parameters,
                                                    const std::string& working_folder) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid;
  bool started = Spawn(program, parameters, working_folder, &actions, &pid);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    return nullptr;
  }
  return std::make_unique<PipedProgram>(pid, fds[0]);
}

void OpenWithShell(const std::string& target) {
  // The opener's own chatter must not mix with the console lines.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  NoConsole(actions);
  pid_t pid;
  Spawn("xdg-open", {target}, "", &actions, &pid);
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace platform
