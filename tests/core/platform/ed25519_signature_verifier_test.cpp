#include "core/platform/ed25519_signature_verifier.h"
#include "support/signing_key.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kInstaller = QByteArray("installer bytes\0with a zero", 27);

TEST(Ed25519SignatureVerifierTest, AcceptsOnlyThePublishersSignatureOfTheseExactBytes)
{
    const SigningKey publisher;
    const SigningKey stranger;
    const Ed25519SignatureVerifier verifier(publisher.publicKeyHex());
    const QByteArray signature = publisher.sign(kInstaller);

    EXPECT_TRUE(verifier.verify(kInstaller, signature).valid);
    EXPECT_TRUE(Ed25519SignatureVerifier(publisher.publicKeyHex().toUpper()).verify(kInstaller, signature).valid);

    QByteArray flipped = kInstaller;
    flipped[3] = char(flipped[3] ^ 1);
    QByteArray badSignature = signature;
    badSignature[10] = char(badSignature[10] ^ 1);
    const std::vector<std::tuple<const char*, QByteArray, QByteArray, const char*>> refused = {
        {"one bit of the installer", flipped, signature, "does not match"},
        {"a byte more", kInstaller + "x", signature, "does not match"},
        {"one bit of the signature", kInstaller, badSignature, "does not match"},
        {"another key's signature", kInstaller, stranger.sign(kInstaller), "does not match"},
        {"no signature", kInstaller, QByteArray(), "64-byte"},
        {"a signature too long", kInstaller, signature + "0", "64-byte"},
    };
    for (const auto& [name, content, candidate, reason] : refused) {
        const SignatureVerdict verdict = verifier.verify(content, candidate);
        EXPECT_FALSE(verdict.valid) << name;
        EXPECT_TRUE(verdict.reason.contains(reason)) << name << ": " << verdict.reason.toStdString();
    }
}

TEST(Ed25519SignatureVerifierTest, WithoutAUsablePublisherKeyEverythingIsRefused)
{
    const SigningKey publisher;
    const QByteArray signature = publisher.sign(kInstaller);
    const QString goodKey = publisher.publicKeyHex();
    const std::vector<std::pair<QString, const char*>> keys = {
        {"", "no publisher key"},
        {"   ", "no publisher key"},
        {goodKey.left(62), "not 64 hex digits"},
        {goodKey + "00", "not 64 hex digits"},
        {QString(goodKey).replace(0, 2, "zz"), "not 64 hex digits"},
    };
    for (const auto& [key, reason] : keys) {
        const SignatureVerdict verdict = Ed25519SignatureVerifier(key).verify(kInstaller, signature);
        EXPECT_FALSE(verdict.valid) << key.toStdString();
        EXPECT_TRUE(verdict.reason.contains(reason)) << verdict.reason.toStdString();
    }
}

TEST(Ed25519SignatureVerifierTest, TheBuildWithoutAKeyRefusesEveryInstaller)
{
    if (!Ed25519SignatureVerifier::buildPublicKey().isEmpty())
        GTEST_SKIP() << "this build has a publisher key";
    const SigningKey publisher;
    const SignatureVerdict verdict = Ed25519SignatureVerifier().verify(kInstaller, publisher.sign(kInstaller));
    EXPECT_FALSE(verdict.valid);
    EXPECT_TRUE(verdict.reason.contains("no publisher key is set in this build"));
}

} // namespace
