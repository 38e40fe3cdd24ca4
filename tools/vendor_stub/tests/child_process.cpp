/*
 * Starts a program in a forked child whose standard output and error flow back through two pipes,
 * and lets a caller read them, signal the child and collect its status. readLine() may read past
 * the line it returns and keeps the surplus in m_pending, which readRemainingOutput() hands out
 * first. The readers that go to the end block until the write ends are closed.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv() finds the end of the list by this null pointer.
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        execv(argv[0], argv.data());
        // Reached only when execv() fails.
        _exit(127);
    }
    // With a write end still open here, read() would never report the end of the output after the
    // child exits.
    close(out[1]);
    close(err[1]);
    m_stdout = out[0];
    m_stderr = err[0];
}

ChildProcess::~ChildProcess()
{
    if (!m_reaped && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_stdout >= 0)
        close(m_stdout);
    if (m_stderr >= 0)
        close(m_stderr);
}

std::optional<std::string> ChildProcess::readLine()
{
    for (;;) {
        if (const std::size_t newline = m_pending.find('\n'); newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        char buffer[256];
        const ssize_t n = read(m_stdout, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Text after the last newline stays in m_pending and is not returned as a line.
        if (n <= 0)
            return std::nullopt;
        m_pending.append(buffer, std::size_t(n));
    }
}

std::string ChildProcess::readRemainingOutput()
{
    std::string rest = std::exchange(m_pending, std::string());
    return rest + readToEnd(m_stdout);
}

std::string ChildProcess::readErrors()
{
    return readToEnd(m_stderr);
}

void ChildProcess::sendSignal(int signal) const
{
    kill(m_pid, signal);
}

int ChildProcess::wait()
{
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Keeps the destructor from signalling a process id the system may have given to another
    // process.
    m_reaped = true;
    return status;
}

std::string ChildProcess::readToEnd(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, std::size_t(n));
    }
}
