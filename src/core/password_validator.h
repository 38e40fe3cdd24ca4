#pragma once

#include <QString>

#include <optional>

// The checks of a sign-in identifier (an e-mail address or a username) that the user forms apply
// before anything is stored or sent. Every text is tested exactly as received, never trimmed.
class InputValidator
{
public:
    InputValidator() = delete;

    // One or more word characters (ASCII letters, digits, "_"), hyphens or dots; "@"; one or more
    // groups of word characters or hyphens each followed by "."; and a last part of 2 to 4 word
    // characters or hyphens. Case-sensitive, over the whole text.
    static bool isEmail(const QString& text);
    // 3 to 30 characters, each an ASCII letter, a digit or "_".
    static bool isValidUsername(const QString& text);
    // Nothing when the text is an e-mail address or a valid username; otherwise the message to show:
    // "This field is required" for the empty text, else "Invalid username (3-30 chars, no spaces)".
    static std::optional<QString> validateIdentifier(const QString& text);
};
