/*
 * Starts a D-Bus session bus and a gnome-keyring daemon private to the test process, then reruns
 * the current test in a child process pointed at them. The order is fixed: the bus comes first
 * because its printed address goes into the environment the keyring and the child receive, and the
 * session counts as started once the keyring's default collection answers. A step that fails
 * records its reason and stops both daemons. A marker variable in the child's environment lets the
 * test code tell which side it is on.
 */
#include "support/private_keyring_session.h"

#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace {

const char insideVariable[] = "VARNEK_INSIDE_KEYRING_SESSION";

// A session bus that only listens in `runtimeDir` and starts nothing on demand, so no daemon but
// the ones started here ever joins it.
QByteArray busConfig(const QString& runtimeDir)
{
    // With "unix:dir=" the daemon picks a socket name of its own in that directory, so the address
    // has to be read from its output.
    return QStringLiteral(R"(<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(runtimeDir)
        .toUtf8();
}

// Children die with the test process, so a crashed test leaves no daemon behind.
std::unique_ptr<QProcess> childProcess()
{
    auto process = std::make_unique<QProcess>();
    // Runs in the forked child before the exec. The kernel ties the signal to the thread that
    // forked, so that thread has to outlive the daemons.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    return process;
}

// Asks politely first and kills after five seconds, so a stubborn process holds the caller for
// about ten seconds at most. Null and already ended processes return at once.
void stopProcess(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

} // namespace

PrivateKeyringSession::~PrivateKeyringSession()
{
    stop();
}

// Returns false so that a step can end with "return fail(...)". The message is complete before the
// call, so it may quote a process that stop() then deletes.
bool PrivateKeyringSession::fail(const QString& why)
{
    m_failure = why;
    stop();
    return false;
}

bool PrivateKeyringSession::start()
{
    const QString home = TestEnvironment::homeDir();
    if (home.isEmpty())
        return fail(QStringLiteral("the test has no home directory of its own"));
    m_runtimeDir = QDir(home).filePath(QStringLiteral("keyring-session"));
    if (!QDir().mkpath(m_runtimeDir) ||
        !QFile::setPermissions(m_runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("cannot create the runtime directory ") + m_runtimeDir);
    // Each step relies on the one before, and the first failure skips the rest, keeping its own
    // reason.
    return startBus() && startKeyring() && waitUntilReady(15000);
}

bool PrivateKeyringSession::startBus()
{
    const QString configPath = QDir(m_runtimeDir).filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfig(m_runtimeDir)) < 0)
        return fail(QStringLiteral("cannot write ") + configPath);
    // Flushes the buffered text, so the daemon started next reads the whole configuration.
    config.close();

    m_bus = childProcess();
    // "--nofork" keeps the daemon a direct child that can be stopped through m_bus; the address
    // goes to descriptor 1, its standard output.
    m_bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configPath,
                                                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(10000))
        return fail(QStringLiteral("cannot start dbus-daemon (Debian package \"dbus\"): ") + m_bus->errorString());
    QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so this waits for a whole line. It also ends when the daemon
    // exits or the ten seconds shared by all rounds run out.
    while (!m_bus->canReadLine() && m_bus->state() == QProcess::Running && !deadline.hasExpired())
        m_bus->waitForReadyRead(int(deadline.remainingTime()));
    m_busAddress = QString::fromUtf8(m_bus->readLine()).trimmed();
    if (m_busAddress.isEmpty())
        return fail(QStringLiteral("dbus-daemon printed no address: ") +
                    QString::fromUtf8(m_bus->readAllStandardError()));
    return true;
}

bool PrivateKeyringSession::startKeyring()
{
    m_keyring = childProcess();
    // Needs m_busAddress, so the bus must be up by now.
    m_keyring->setProcessEnvironment(environment());
    m_keyring->start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--unlock"), QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
    if (!m_keyring->waitForStarted(10000))
        return fail(QStringLiteral("cannot start gnome-keyring-daemon (Debian package \"gnome-keyring\"): ") +
                    m_keyring->errorString());
    // "--unlock" reads the login keyring's password from standard input: an empty line creates and
    // unlocks it (no input at all leaves it uncreated).
    m_keyring->write("\n");
    m_keyring->waitForBytesWritten(10000);
    // Gives the daemon end of input, once the line above has been written out.
    m_keyring->closeWriteChannel();
    return true;
}

bool PrivateKeyringSession::waitUntilReady(int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    QString lastAnswer;
    while (!deadline.hasExpired()) {
        // A daemon that died is reported at once with its own error text, without using up the
        // time limit.
        if (m_keyring->state() != QProcess::Running)
            return fail(QStringLiteral("gnome-keyring-daemon stopped: ") +
                        QString::fromUtf8(m_keyring->readAllStandardError()));
        QProcess ask;
        // Merged, so that an error from dbus-send also ends up in lastAnswer and in the failure
        // message.
        ask.setProcessChannelMode(QProcess::MergedChannels);
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--bus=") + m_busAddress, QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                   QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"), QStringLiteral("string:default")});
        if (!ask.waitForStarted(10000))
            return fail(QStringLiteral("cannot run dbus-send (Debian package \"dbus\"): ") + ask.errorString());
        if (!ask.waitForFinished(10000))
            stopProcess(&ask);
        lastAnswer = QString::fromUtf8(ask.readAll()).trimmed();
        // Until the alias exists the service answers the bare path "/", which does not match; a
        // path such as "/org/freedesktop/secrets/collection/login" does.
        if (lastAnswer.contains(QStringLiteral("/org/freedesktop/secrets/collection/")))
            return true;
        QThread::msleep(50);
    }
    return fail(QStringLiteral("the keyring's default collection never appeared; last answer: ") + lastAnswer +
                QStringLiteral("; the keyring said: ") + QString::fromUtf8(m_keyring->readAllStandardError()));
}

QProcessEnvironment PrivateKeyringSession::environment() const
{
    // Starts from the inherited variables, so PATH and the like still reach the programs; just the
    // bus address and runtime directory are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    return environment;
}

// The child runs the same test again, so the test must ask isInside() first, or each child would
// start another.
PrivateKeyringSession::ChildRun PrivateKeyringSession::runCurrentTestInside(int limitMs)
{
    ChildRun run;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        run.output = QStringLiteral("no test is running");
        return run;
    }
    QProcessEnvironment childEnvironment = environment();
    childEnvironment.insert(QString::fromLatin1(insideVariable), QStringLiteral("1"));
    auto child = childProcess();
    child->setProcessEnvironment(childEnvironment);
    child->setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same executable with a filter of the exact "Suite.Name", which selects the one
    // running test.
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=%1.%2")
                      .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    if (!child->waitForFinished(limitMs)) {
        stopProcess(child.get());
        run.output = QString::fromUtf8(child->readAll()) + QStringLiteral("\n(the child did not finish in time)");
        return run;
    }
    run.output = QString::fromUtf8(child->readAll());
    // A crash has no exit code of its own and is reported as -1.
    run.exitCode = child->exitStatus() == QProcess::NormalExit ? child->exitCode() : -1;
    // Exit code 0 is not enough: a skipped test, or a filter that matches nothing, also exits with
    // 0 but prints "0 tests."
    run.passed = run.exitCode == 0 && run.output.contains(QStringLiteral("[  PASSED  ] 1 test."));
    return run;
}

bool PrivateKeyringSession::isInside()
{
    // Presence alone counts, whatever the value.
    return qEnvironmentVariableIsSet(insideVariable);
}

void PrivateKeyringSession::stop()
{
    // The keyring goes first because it is a client of the bus. Resetting the pointers lets this
    // run again, as it does when the destructor follows a failed start.
    stopProcess(m_keyring.get());
    stopProcess(m_bus.get());
    m_keyring.reset();
    m_bus.reset();
}
