/*
 * Turns exceptions into text for users and logs: errorMessage gives the bare message, which
 * rethrowAs builds on, and textOf adds the "Exception: " prefix for a PosError only.
 */
#include "core/pos_error.h"

PosError::PosError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

// Nesting keeps the prefix out: "Save" around PosError("Open failed: disk") yields "Save failed:
// Open failed: disk".
void PosError::rethrowAs(const QString& operation, const std::exception& cause)
{
    throw PosError(operation + QStringLiteral(" failed: ") + errorMessage(cause));
}

QString PosError::textOf(const std::exception& error)
{
    if (const auto* posError = dynamic_cast<const PosError*>(&error))
        return posError->text();
    return errorMessage(error);
}

QString errorMessage(const std::exception& error)
{
    if (const auto* posError = dynamic_cast<const PosError*>(&error))
        return posError->message();
    return QString::fromUtf8(error.what());
}

QString errorMessage(std::exception_ptr error)
{
    try {
        // Rethrowing a null pointer is undefined, so null skips to the fallback text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorMessage(e);
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}
