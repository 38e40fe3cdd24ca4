#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// The failure the data and server layers throw. Its message is the operation in words followed by
// " failed: " and the cause; wherever a caller shows or logs it, the text is "Exception: " + message.
class PosError : public std::runtime_error
{
public:
    explicit PosError(const QString& message);

    QString message() const { return m_message; }
    QString text() const { return QStringLiteral("Exception: ") + m_message; }

    // Throws a PosError whose message is `operation` + " failed: " + the text of `cause`.
    [[noreturn]] static void rethrowAs(const QString& operation, const std::exception& cause);

    // The text of any failure as a user sees it or a log line shows it: text() for the failures of
    // the data and server layers, the exception's own text for anything else.
    static QString textOf(const std::exception& error);

private:
    QString m_message;
};

// The plain message of any exception: a PosError's message, otherwise what() as UTF-8.
QString errorMessage(const std::exception& error);
// The message of the exception held by `error`, or "Unknown error" for one that is not a std::exception.
QString errorMessage(std::exception_ptr error);
