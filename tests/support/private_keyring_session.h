#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// A real Secret Service for tests: a private D-Bus session bus with an unlocked GNOME Keyring on
// it, both living under the current test's home directory. Both daemons are stopped and reaped
// when the session ends, and die with the test process should it die first.
//
// Clients run in a child process (runCurrentTestInside): GLib ends a process whose session bus goes
// away, so the test process itself never connects to the private bus.
class PrivateKeyringSession
{
public:
    struct ChildRun
    {
        bool passed = false; // the child ran exactly the one test, and it passed
        int exitCode = -1;
        QString output;
    };

    PrivateKeyringSession() = default;
    ~PrivateKeyringSession();
    PrivateKeyringSession(const PrivateKeyringSession&) = delete;
    PrivateKeyringSession& operator=(const PrivateKeyringSession&) = delete;

    // Starts the bus and the keyring and waits until the keyring's default collection answers.
    // False, with `failure()` saying why, when either cannot be started.
    bool start();
    QString failure() const { return m_failure; }

    // The environment of a client: this process's, with the bus address and the runtime directory.
    QProcessEnvironment environment() const;

    // Runs the current test again in a child process of this test binary, inside the session; the
    // child sees `isInside()` true and does the test's work there.
    ChildRun runCurrentTestInside(int limitMs = 60000);
    static bool isInside();

    // Stops the keyring, then the bus; done by the destructor too.
    void stop();

private:
    bool fail(const QString& why);
    bool startBus();
    bool startKeyring();
    bool waitUntilReady(int limitMs);

    QString m_runtimeDir;
    QString m_busAddress;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    QString m_failure;
};
