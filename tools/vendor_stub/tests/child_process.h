#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A program started with its standard output and error connected to pipes of this process.
class ChildProcess
{
public:
    // args[0] is the program's path.
    explicit ChildProcess(const std::vector<std::string>& args);
    // Kills and reaps a child that is still running.
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output without its newline; nothing once the output is closed.
    std::optional<std::string> readLine();
    // Everything left on standard output, up to its end.
    std::string readRemainingOutput();
    // Everything on standard error, up to its end.
    std::string readErrors();

    void sendSignal(int signal) const;
    // Waits for the child to end and answers the status as waitpid() reports it.
    int wait();

private:
    static std::string readToEnd(int fd);

    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    std::string m_pending;
    bool m_reaped = false;
};
