#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstddef>

// Makes and checks password verifiers: Argon2id through libsodium, in its text form
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"), which carries the salt and the cost parameters.
// Both operations cost about a tenth of a second with the application's limits, so they run on
// the thread pool and the caller awaits them. Passwords are taken exactly as typed, never trimmed.
class PasswordHasher
{
public:
    // A fresh verifier of `password`, with a new random salt.
    static QCoro::Task<QString> hash(QString password);
    // True only when `verifier` is not empty and was made from `password` (checked in constant
    // time under the verifier's own salt and parameters). A malformed verifier matches nothing.
    static QCoro::Task<bool> verify(QString password, QString verifier);

    // The cost of new verifiers. The application keeps the interactive limits; tests lower them to
    // libsodium's minimum so that they stay fast. Existing verifiers keep their own parameters.
    static void setLimits(unsigned long long opsLimit, std::size_t memLimit);
    static void useInteractiveLimits();
    static void useMinimumLimits();

private:
    static QString hashNow(const QByteArray& password, unsigned long long opsLimit, std::size_t memLimit);
    static bool verifyNow(const QByteArray& password, const QByteArray& verifier);
};
