/*
 * Runs the stub's executable as a real process and checks its command line, ready line, exit
 * status and the data it keeps across a restart. RunningStub starts the program, waits for the
 * ready line and takes the port from it; requests then go to that port until stop() sends a signal
 * and collects the status. Tests of a refused start use ChildProcess directly, since they expect
 * no ready line.
 */
#include "api_reply.h"
#include "child_process.h"
#include "temp_dir.h"

#include <QJsonDocument>

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <regex>

#include <sys/wait.h>

namespace {

// The stub started as its own process, as a developer or an end-to-end test runs it.
class RunningStub
{
public:
    // Port 0 lets the system pick a free port, so tests do not collide on a fixed number.
    RunningStub(const std::filesystem::path& dataFile, const std::string& listen = "127.0.0.1:0")
        : m_process({VENDOR_STUB_EXECUTABLE, "--listen", listen, "--data", dataFile.string()})
    {
        // Blocks until the stub has printed a line, which keeps a request from being sent before
        // it listens.
        const auto line = m_process.readLine();
        if (!line)
            return;
        m_firstLine = *line;
        std::smatch match;
        // The whole line must match. With other text m_port stays -1, so callers assert a port
        // above 0 before sending requests.
        if (std::regex_match(m_firstLine, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
            m_port = std::stoi(match[1].str());
    }

    int port() const { return m_port; }
    const std::string& firstLine() const { return m_firstLine; }
    ChildProcess& process() { return m_process; }

    httplib::Result post(const std::string& path, const QJsonObject& body, const std::string& token = {}) const
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        return httplib::Client("127.0.0.1", m_port)
            .Post(path, headers, QJsonDocument(body).toJson().toStdString(), "application/json");
    }

    httplib::Result get(const std::string& path, const std::string& token = {}) const
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        return httplib::Client("127.0.0.1", m_port).Get(path, headers);
    }

    // Stops the stub with `signal` and answers its exit status.
    int stop(int signal = SIGTERM)
    {
        m_process.sendSignal(signal);
        // This is the raw waitpid() status; callers take it apart with WIFEXITED and WEXITSTATUS.
        return m_process.wait();
    }

private:
    ChildProcess m_process;
    std::string m_firstLine;
    int m_port = -1;
};

QJsonObject bodyOf(const httplib::Result& result)
{
    // A failed request gives an empty object, as does a body that is not a JSON object.
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
}

TEST(ProcessTest, PrintsOneReadyLineAndStopsCleanlyOnSignal)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        // Declared before the stub and so destroyed after it, once the process is gone.
        TempDir dir;
        RunningStub stub(dir.path() / "vendor.db");
        ASSERT_GT(stub.port(), 0) << stub.firstLine();

        const auto reply = stub.get("/api/v1/updates/latest");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);

        const int status = stub.stop(signal);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Output the child wrote before it ended stays in the pipe and can still be read after
        // wait().
        EXPECT_EQ(stub.process().readRemainingOutput(), "") << "the ready line is the only output";
    }
}

TEST(ProcessTest, RefusesToListenBeyondThisMachine)
{
    // All IPv4 interfaces, one address outside loopback and all IPv6 interfaces.
    for (const char* listen : {"0.0.0.0:0", "10.1.2.3:0", "[::]:0"}) {
        SCOPED_TRACE(listen);
        TempDir dir;
        ChildProcess process({VENDOR_STUB_EXECUTABLE, "--listen", listen, "--data", (dir.path() / "v.db").string()});
        // readLine() ends at the end of the output, so a stub that wrongly starts fails here instead of hanging.
        const auto line = process.readLine();
        EXPECT_FALSE(line) << *line;
        // Reads until the stub's standard error is closed, which happens at the latest when the
        // process ends.
        EXPECT_NE(process.readErrors().find("only loopback"), std::string::npos);
        const int status = process.wait();
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "v.db")) << "nothing is created before the refusal";
    }
}

TEST(ProcessTest, ReportsAPortInUse)
{
    TempDir dir;
    RunningStub first(dir.path() / "first.db");
    ASSERT_GT(first.port(), 0);

    // The first stub still holds the port while the second asks for the same one; a separate data
    // file leaves the port as the only conflict.
    ChildProcess second({VENDOR_STUB_EXECUTABLE, "--listen", "127.0.0.1:" + std::to_string(first.port()), "--data",
                         (dir.path() / "second.db").string()});
    const auto line = second.readLine();
    EXPECT_FALSE(line) << *line;
    EXPECT_NE(second.readErrors().find("cannot listen"), std::string::npos);
    const int status = second.wait();
    EXPECT_TRUE(WIFEXITED(status));
    // These tests expect status 1 for a port that cannot be had and 2 for arguments that are
    // refused.
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ProcessTest, AccountsRecordsAndTokensSurviveARestart)
{
    TempDir dir;
    const std::filesystem::path dataFile = dir.path() / "vendor.db";
    std::string token;
    {
        RunningStub stub(dataFile);
        ASSERT_GT(stub.port(), 0);
        const auto registered = stub.post("/api/v1/auth/register", {{"name", "Ann Owner"},
                                                                    {"username", "ann"},
                                                                    {"email", "ann@shop.example"},
                                                                    {"password", "secret123"},
                                                                    {"role", "owner"}});
        ASSERT_TRUE(registered);
        ASSERT_EQ(registered->status, 201);
        token = bodyOf(registered).value("token").toString().toStdString();
        ASSERT_EQ(stub.post("/api/v1/categories", {{"name", "Drinks"}, {"status", "1"}}, token)->status, 200);
        // The first process has ended once this returns, so the next one does not share the data
        // file with it.
        ASSERT_EQ(WEXITSTATUS(stub.stop()), 0);
    }

    RunningStub again(dataFile);
    ASSERT_GT(again.port(), 0);
    // The token from the first run is used without signing in again.
    const auto categories = again.get("/api/v1/categories", token);
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->status, 200) << "the signing key is kept in the data file";
    EXPECT_NE(categories->body.find("Drinks"), std::string::npos);
    const auto login = again.post("/api/v1/auth/login", {{"email", "ann@shop.example"}, {"password", "secret123"}});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_EQ(WEXITSTATUS(again.stop()), 0);
}

TEST(ProcessTest, UsageErrorsExitWithStatus2)
{
    // The --data argument is left out on purpose.
    ChildProcess process({VENDOR_STUB_EXECUTABLE, "--listen", "127.0.0.1:0"});
    const auto line = process.readLine();
    EXPECT_FALSE(line) << *line;
    EXPECT_NE(process.readErrors().find("usage:"), std::string::npos);
    const int status = process.wait();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
