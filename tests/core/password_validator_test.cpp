#include "core/password_validator.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char* name;
    QString text;
    bool expected;
};

TEST(InputValidatorTest, IsEmail)
{
    const std::vector<TextCase> cases = {
        {"plain address", "ann@shop.pk", true},
        {"dots and hyphens before the at sign", "ann.lee-k@shop.pk", true},
        {"underscore and digits", "a_1@x9.io", true},
        {"sub-domains", "ann@mail.shop.co.uk", true},
        {"hyphen in the domain", "ann@my-shop.com", true},
        {"last part of two letters", "ann@shop.pk", true},
        {"last part of four letters", "ann@shop.info", true},
        {"upper case letters", "Ann.Lee@Shop.COM", true},
        {"hyphen in the last part", "ann@shop.c-m", true},
        {"last part of one letter", "ann@shop.c", false},
        {"last part of five letters", "ann@shop.store", false},
        {"no domain dot", "ann@shop", false},
        {"no at sign", "ann.shop.pk", false},
        {"two at signs", "ann@b@shop.pk", false},
        {"nothing before the at sign", "@shop.pk", false},
        {"empty group before a dot", "ann@.shop.pk", false},
        {"space inside", "ann lee@shop.pk", false},
        {"leading space, not trimmed", " ann@shop.pk", false},
        {"trailing space, not trimmed", "ann@shop.pk ", false},
        {"trailing line break", "ann@shop.pk\n", false},
        {"plus sign", "ann+1@shop.pk", false},
        {"letter outside ASCII", QStringLiteral("jos\u00e9@shop.pk"), false},
        {"empty", "", false},
    };
    for (const auto& [name, text, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(InputValidator::isEmail(text), expected) << text.toStdString();
    }
}

TEST(InputValidatorTest, IsValidUsername)
{
    const std::vector<TextCase> cases = {
        {"three characters", "abc", true},
        {"thirty characters", QString(30, QLatin1Char('a')), true},
        {"letters, digits and underscore", "Ann_Lee_42", true},
        {"two characters", "ab", false},
        {"thirty-one characters", QString(31, QLatin1Char('a')), false},
        {"space in the middle", "ann lee", false},
        {"leading space", " annlee", false},
        {"trailing space", "annlee ", false},
        {"dot", "ann.lee", false},
        {"dot at the end", "annlee.", false},
        {"hyphen", "ann-lee", false},
        {"at sign", "ann@lee", false},
        {"letter outside ASCII", QStringLiteral("jos\u00e9"), false},
        {"trailing line break", "annlee\n", false},
        {"empty", "", false},
    };
    for (const auto& [name, text, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(InputValidator::isValidUsername(text), expected) << text.toStdString();
    }
}

TEST(InputValidatorTest, ValidateIdentifier)
{
    const QString invalid = QStringLiteral("Invalid username (3-30 chars, no spaces)");
    const std::vector<std::tuple<const char*, QString, std::optional<QString>>> cases = {
        {"empty", "", QStringLiteral("This field is required")},
        {"an e-mail address", "ann@shop.pk", std::nullopt},
        {"a username", "ann_lee", std::nullopt},
        {"blanks only are not empty", "   ", invalid},
        {"a username with a space", "ann lee", invalid},
        {"too short", "an", invalid},
        {"an e-mail with a one-letter ending", "ann@shop.p", invalid},
        {"an e-mail address with a trailing space", "ann@shop.pk ", invalid},
    };
    for (const auto& [name, text, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(InputValidator::validateIdentifier(text), expected);
    }
}

} // namespace
