// ChildProcess: starts a program with pipes to its stdin and stdout (stderr goes to a file), for end-to-end
// tests. Every wait has a deadline, so a hung program fails the test instead of hanging the run; a program
// still running when its ChildProcess ends is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace test {

using namespace std::chrono_literals;

class ChildProcess {
public:
    /// `env` entries ("NAME=value") replace or add to this process's environment; "NAME" alone removes it.
    ChildProcess(const std::vector<std::string>& args, const std::string& stderrPath,
                 const std::vector<std::string>& env = {}) {
        // A child that dies must fail the test through a failed write, not kill the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        // Close-on-exec, so a second child does not inherit this one's pipes (and keep its stdin open).
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> envStrings = MergedEnvironment(env);
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }

    ~ChildProcess() {
        CloseStdin();
        if (pid_ > 0 && !exitCode_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    bool WriteLine(const std::string& line) {
        std::string data = line + "\n";
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = write(stdin_, data.data() + done, data.size() - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    void CloseStdin() {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
    }

    /// The next line of stdout without its newline; nothing at end of output or when `timeout` passes.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (eof_) return std::nullopt;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(stdout_, chunk, sizeof chunk);
            if (n <= 0)
                eof_ = true;
            else
                buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    /// Everything left on stdout until the program closes it (or `timeout` passes).
    std::string ReadAll(std::chrono::milliseconds timeout = 10s) {
        std::string all;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (auto line = ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
                   deadline - std::chrono::steady_clock::now())))
            all += *line + "\n";
        return all + std::exchange(buffer_, {});
    }

    /// The exit code, or nothing when the program did not exit normally within `timeout` (it is killed then).
    std::optional<int> Wait(std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0 && !exitCode_) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                signalled_ = !WIFEXITED(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                exitCode_ = -1;
                signalled_ = true;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        if (!exitCode_ || signalled_) return std::nullopt;
        return exitCode_;
    }

    /// Kills the program at once, as a crash would.
    void Kill() {
        if (pid_ > 0 && !exitCode_) kill(pid_, SIGKILL);
        Wait();
    }

private:
    static std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
        std::vector<std::string> env;
        auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const std::string& c : changes) replaced = replaced || nameOf(c) == nameOf(entry);
            if (!replaced) env.push_back(entry);
        }
        for (const std::string& c : changes)
            if (c.find('=') != std::string::npos) env.push_back(c);
        return env;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> exitCode_;
    bool signalled_ = false;
};

/// The whole text of a file; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace test
