/*
 * Exercises the local user store on an SQLite table: registration, sign-in, updates, deletion,
 * sub-users with their rights, and filling from the server's list. Tests write through
 * LocalUserService and then look at the result from two sides: the records the service answers,
 * which come back without a password, and the raw rows read past the service, where the verifier
 * shows. The fixture runs init() before each test because the service is a singleton that fails
 * without it; one plain TEST leaves init() out to check those failures. Row counts assume that a
 * test starts with an empty table.
 */
#include "core/models/user_permission.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "core/services/password_hasher.h"
#include "support/await.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a record without a local id, as a caller holds it before the store has given one.
// isSynced and status keep the defaults of User, and the sign-in tests rely on that default status
// being active; a test that needs another value sets it on the result.
User sampleUser(const QString& email, const std::optional<QString>& username = std::nullopt,
                const QString& password = QStringLiteral("Pa55 word"), const QString& role = QStringLiteral("staff"))
{
    User user;
    user.parentId = 1;
    user.name = QStringLiteral("Name of ") + email;
    user.username = username;
    user.email = email;
    user.password = password;
    user.role = role;
    // A fixed time keeps the record the same on each run, so it can be compared whole after a
    // round trip through the table.
    user.createdOn = QDateTime(QDate(2026, 1, 15), QTime(9, 30, 0, 500));
    return user;
}

// The raw `users` rows, verifier included, as SQLite holds them.
QList<QVariantMap> rawUsers()
{
    const DbHandle handle = await(DatabaseService::instance().database());
    return await(handle->run([](QSqlDatabase& connection) {
        // Ordering by id makes two snapshots comparable with ==, which the tests that expect no
        // change rely on, and lets a test address rows by position.
        return sql::select(connection, QStringLiteral("SELECT * FROM users ORDER BY id"));
    }));
}

// Reads the column past the service, whose records come back with the password cleared. ASSERT_*
// cannot be used in a function that returns a value, so a missing row is recorded with ADD_FAILURE
// and the caller goes on with a null string.
QString rawPassword(qint64 id)
{
    for (const QVariantMap& row : rawUsers()) {
        if (row.value("id").toLongLong() == id)
            return row.value("password").toString();
    }
    ADD_FAILURE() << "no row " << id;
    return {};
}

class LocalUserServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the first password is hashed, so that the verifiers made in a test
        // are all made under these limits.
        PasswordHasher::useMinimumLimits();
        await(service.init());
    }

    qint64 idOf(const QString& email)
    {
        for (const User& user : await(service.getAllUsers())) {
            if (user.email == email)
                return *user.id;
        }
        ADD_FAILURE() << "no user " << email.toStdString();
        return -1;
    }

    // A reference to the shared singleton, not an instance per test: whatever a test stores stays
    // visible to later calls in the same process.
    LocalUserService& service = LocalUserService::instance();
};

// Registration changes three things on the way in: e-mail and username go to lower case, and the
// password is replaced by its verifier. The rest of the record must come back as it was given.
TEST_F(LocalUserServiceTest, RegisterStoresAVerifierAndReturnsNone)
{
    User user = sampleUser("Sara@Shop.PK", QStringLiteral("Sara_K"), "Secret Pass 1");
    // Set to a value that getUnsyncedUsers() leaves out, so the last check shows that registering
    // does not reset it.
    user.isSynced = 1;
    await(service.registerUser(user));

    const QList<QVariantMap> raw = rawUsers();
    ASSERT_EQ(raw.size(), 1);
    const QString stored = raw.first().value("password").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("Secret Pass 1"));
    EXPECT_EQ(raw.first().value("email").toString(), "sara@shop.pk");
    EXPECT_EQ(raw.first().value("username").toString(), "sara_k");

    const QList<User> all = await(service.getAllUsers());
    ASSERT_EQ(all.size(), 1);
    // The expected record is the input with just the differences the store may make: an assigned
    // id, lower-case names and no password. Comparing whole records catches a field that is lost
    // without naming each one.
    User expected = user;
    expected.id = all.first().id;
    expected.email = "sara@shop.pk";
    expected.username = "sara_k";
    expected.password.clear();
    EXPECT_EQ(all.first(), expected);
    EXPECT_EQ(await(service.getUserById(*expected.id)), expected);
    EXPECT_EQ(await(service.getUnsyncedUsers()).size(), 0) << "isSynced is stored as held";
}

// An empty password is stored as an empty column instead of being hashed. Sign-in must refuse such
// a row even when the typed password is empty too, or an account without a password would be open
// to anyone who knows its e-mail.
TEST_F(LocalUserServiceTest, RegisterWithoutPasswordStoresTheEmptyVerifier)
{
    await(service.registerUser(sampleUser("nopass@shop.pk", std::nullopt, "")));
    EXPECT_EQ(rawPassword(idOf("nopass@shop.pk")), "");
    EXPECT_FALSE(await(service.loginUser("nopass@shop.pk", "")).has_value());
}

// A missing e-mail has to be stored as NULL, not as an empty string. E-mails are unique in the
// table, and SQLite lets NULLs repeat in a unique column, whereas two empty strings would clash
// and the second registration would replace the first user.
TEST_F(LocalUserServiceTest, UsernameOnlyUsersAreStoredWithoutEmail)
{
    await(service.registerUser(sampleUser(QString(), QStringLiteral("Solo_1"), "pw")));
    await(service.registerUser(sampleUser(QString(), QStringLiteral("Solo_2"), "pw2")));
    const QList<QVariantMap> rows = rawUsers();
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& row : rows)
        EXPECT_TRUE(row.value("email").isNull());
    EXPECT_FALSE(await(service.emailExists("")));
    EXPECT_TRUE(await(service.loginUser("solo_1", "pw")).has_value());
    // NULL comes back as an empty e-mail. QString treats null and empty as equal here, so the
    // check does not tell the two apart.
    EXPECT_EQ(await(service.getUserById(rows.at(1).value("id").toLongLong()))->email, QString());
}

TEST_F(LocalUserServiceTest, RegisterReplacesARowWithTheSameEmail)
{
    await(service.registerUser(sampleUser("ali@shop.pk", QStringLiteral("ali"), "first")));
    const qint64 oldId = idOf("ali@shop.pk");
    await(service.registerUser(sampleUser("ALI@shop.pk", std::nullopt, "second")));

    const QList<User> all = await(service.getAllUsers());
    ASSERT_EQ(all.size(), 1);
    EXPECT_NE(*all.first().id, oldId);
    EXPECT_FALSE(await(service.loginUser("ali@shop.pk", "first")).has_value());
    EXPECT_TRUE(await(service.loginUser("ali@shop.pk", "second")).has_value());
}

TEST_F(LocalUserServiceTest, SignInNamesCompareWithoutLetterCase)
{
    await(service.registerUser(sampleUser("owner@shop.pk", QStringLiteral("Boss"), "Pw!", "owner")));

    struct Case
    {
        const char* label;
        // Holds the call, not its result, so each query starts only when the loop below reaches
        // its case.
        std::function<QCoro::Task<bool>()> check;
        bool expected;
    };
    // The last case asks for "bos" while "boss" is stored, so a match on the beginning of a name
    // would fail it. The empty e-mail must answer false as well.
    const std::vector<Case> cases = {
        {"email as stored", [&] { return service.emailExists("owner@shop.pk"); }, true},
        {"email in capitals", [&] { return service.emailExists("OWNER@Shop.PK"); }, true},
        {"other email", [&] { return service.emailExists("other@shop.pk"); }, false},
        {"empty email", [&] { return service.emailExists(""); }, false},
        {"username as typed", [&] { return service.usernameExists("Boss"); }, true},
        {"username lower", [&] { return service.usernameExists("boss"); }, true},
        {"username capitals", [&] { return service.usernameExists("BOSS"); }, true},
        {"other username", [&] { return service.usernameExists("bos"); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(await(c.check()), c.expected) << c.label;

    // One argument serves for both kinds of name: loginUser looks for the identifier among e-mails
    // and usernames, in any letter case.
    for (const char* identifier : {"owner@shop.pk", "Owner@SHOP.pk", "boss", "BOSS"}) {
        const auto found = await(service.loginUser(identifier, "Pw!"));
        ASSERT_TRUE(found.has_value()) << identifier;
        EXPECT_EQ(found->email, "owner@shop.pk");
        EXPECT_EQ(found->password, "") << "the verifier never leaves the store";
    }
}

// Letter case is ignored in names but not in passwords. The refused variants differ from "open
// sesame" by a space after, a space before, one capital, everything, and the inner space, so
// trimming or folding the typed password would let one of them through.
TEST_F(LocalUserServiceTest, LoginRefusesWrongPasswordsAndNeverTrims)
{
    await(service.registerUser(sampleUser("cash@shop.pk", QStringLiteral("cash1"), "open sesame")));
    for (const char* password : {"open sesame ", " open sesame", "Open sesame", "", "opensesame"})
        EXPECT_FALSE(await(service.loginUser("cash@shop.pk", password)).has_value()) << '"' << password << '"';
    EXPECT_FALSE(await(service.loginUser("nobody@shop.pk", "open sesame")).has_value());
    EXPECT_TRUE(await(service.loginUser("cash1", "open sesame")).has_value());
}

// The right password is not enough when status is false, whether the user signs in by e-mail or by
// username.
TEST_F(LocalUserServiceTest, InactiveUserDoesNotSignInLocally)
{
    User user = sampleUser("gone@shop.pk", QStringLiteral("gone"), "still right");
    user.status = false;
    await(service.registerUser(user));
    EXPECT_FALSE(await(service.loginUser("gone@shop.pk", "still right")).has_value());
    EXPECT_FALSE(await(service.loginUser("gone", "still right")).has_value());

    // The record read back has an empty password, which the update takes as "keep the verifier".
    // That is why the old password works again once the status is turned on.
    User back = *await(service.getUserById(idOf("gone@shop.pk")));
    back.status = true;
    await(service.updateUserById(back));
    EXPECT_TRUE(await(service.loginUser("gone@shop.pk", "still right")).has_value());
}

// One identifier can match two rows, so a refused password on the first row must not end the
// search. With different passwords each one finds its own row; with the same password on both, the
// row that comes first in the table wins.
TEST_F(LocalUserServiceTest, LoginTakesTheFirstRowInTableOrderWhoseVerifierAccepts)
{
    // One row's e-mail is the other row's username.
    await(service.registerUser(sampleUser("pat@shop.pk", std::nullopt, "pw-first")));
    await(service.registerUser(sampleUser("second@shop.pk", QStringLiteral("pat@shop.pk"), "pw-second")));
    EXPECT_EQ(await(service.loginUser("pat@shop.pk", "pw-second"))->email, "second@shop.pk");
    EXPECT_EQ(await(service.loginUser("pat@shop.pk", "pw-first"))->email, "pat@shop.pk");

    // Now both verifiers accept the same password, so only the row order is left to decide between
    // them.
    await(service.updatePasswordLocal("shared", idOf("pat@shop.pk")));
    await(service.updatePasswordLocal("shared", idOf("second@shop.pk")));
    EXPECT_EQ(await(service.loginUser("pat@shop.pk", "shared"))->email, "pat@shop.pk");
}

TEST_F(LocalUserServiceTest, UpdateWithoutPasswordKeepsTheVerifier)
{
    await(service.registerUser(sampleUser("edit@shop.pk", QStringLiteral("edit"), "keep me")));
    const qint64 id = idOf("edit@shop.pk");
    // Compared as a whole string later: hashing the same password again would give another salt
    // and so another verifier, and the comparison would notice it.
    const QString verifier = rawPassword(id);

    // Records read from the service have an empty password, so passing one back after editing
    // other fields must not wipe the stored verifier.
    User changed = *await(service.getUserById(id));
    changed.name = "Renamed";
    changed.role = "admin";
    changed.serverId = 55;
    changed.isSynced = 1;
    changed.email = "EDIT@shop.pk"; // found by e-mail in any letter case
    await(service.updateUserById(changed));

    EXPECT_EQ(rawPassword(id), verifier);
    const User read = *await(service.getUserById(id));
    EXPECT_EQ(read.name, "Renamed");
    EXPECT_EQ(read.role, "admin");
    EXPECT_EQ(read.serverId, 55);
    EXPECT_EQ(read.isSynced, 1) << "isSynced is stored as the record holds it";
    EXPECT_EQ(read.email, "edit@shop.pk");
    EXPECT_TRUE(await(service.loginUser("edit@shop.pk", "keep me")).has_value());
}

// A non-empty password in the record counts as newly typed: the update hashes it and replaces the
// verifier, so the old password stops working at once.
TEST_F(LocalUserServiceTest, UpdateWithATypedPasswordStoresOnlyItsVerifier)
{
    await(service.registerUser(sampleUser("pw@shop.pk", std::nullopt, "old one")));
    const qint64 id = idOf("pw@shop.pk");

    User changed = *await(service.getUserById(id));
    changed.password = "new one";
    await(service.updateUserById(changed));

    const QString stored = rawPassword(id);
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains("new one"));
    EXPECT_FALSE(await(service.loginUser("pw@shop.pk", "old one")).has_value());
    EXPECT_TRUE(await(service.loginUser("pw@shop.pk", "new one")).has_value());
}

// An update does not fall back to inserting. When no row has the e-mail, the call returns normally
// and the table stays equal to the snapshot taken before.
TEST_F(LocalUserServiceTest, UpdateOfAnUnknownEmailChangesNothing)
{
    await(service.registerUser(sampleUser("here@shop.pk")));
    const QList<QVariantMap> before = rawUsers();
    EXPECT_NO_THROW(await(service.updateUserById(sampleUser("elsewhere@shop.pk", std::nullopt, "x"))));
    EXPECT_EQ(rawUsers(), before);
}

TEST_F(LocalUserServiceTest, UpdatePasswordLocalMarksTheUserUnsynced)
{
    User user = sampleUser("change@shop.pk", std::nullopt, "before");
    // Starting from a synced user leaves the unsynced list empty, so the entry found after the
    // password change can only come from that change.
    user.isSynced = 1;
    await(service.registerUser(user));
    const qint64 id = idOf("change@shop.pk");
    EXPECT_TRUE(await(service.getUnsyncedUsers()).isEmpty());

    await(service.updatePasswordLocal("after", id));
    EXPECT_FALSE(rawPassword(id).contains("after"));
    EXPECT_FALSE(await(service.loginUser("change@shop.pk", "before")).has_value());
    EXPECT_TRUE(await(service.loginUser("change@shop.pk", "after")).has_value());
    const QList<User> unsynced = await(service.getUnsyncedUsers());
    ASSERT_EQ(unsynced.size(), 1);
    EXPECT_EQ(unsynced.first().id, id);
}

// Builds one permission row for a module. Its subUserId is deliberately not that of a stored user,
// so a test can tell whether the store overwrote it.
UserPermission rightOn(const QString& module, bool view, bool edit)
{
    UserPermission row;
    row.ownerId = 1;
    row.subUserId = 999; // the store puts the sub-user's own id here
    row.module = module;
    row.canView = view;
    row.canEdit = edit;
    return row;
}

QList<UserPermission> rightsOf(qint64 subUserId)
{
    LocalPermissionService& rights = LocalPermissionService::instance();
    // Running init() on each call spares the tests from preparing the permission service
    // themselves.
    await(rights.init());
    return await(rights.getPermissionsBySubUser(subUserId));
}

// Two sub-users have rights on the same module, so a deletion that went by module or cleared the
// whole table would show on the other one. The answer is the number of users removed: 1 the first
// time, 0 when the id is already gone.
TEST_F(LocalUserServiceTest, DeleteRemovesTheUserAndItsRights)
{
    await(service.registerUser(sampleUser("a@shop.pk")));
    const qint64 other = await(service.addSubUser(sampleUser("b@shop.pk"), {rightOn("products", true, false)}));
    const qint64 id = await(service.addSubUser(sampleUser("c@shop.pk"), {rightOn("products", true, true)}));
    EXPECT_EQ(await(service.deleteUser(id)), 1);
    EXPECT_EQ(await(service.deleteUser(id)), 0);
    EXPECT_FALSE(await(service.getUserById(id)).has_value());
    EXPECT_EQ(await(service.getAllUsers()).size(), 2);
    EXPECT_TRUE(rightsOf(id).isEmpty());
    EXPECT_EQ(rightsOf(other).size(), 1);
}

// Unlike registerUser, addSubUser does not replace a row that has the same name or e-mail: the
// clash is an error. User and rights are written together or not at all.
TEST_F(LocalUserServiceTest, AddSubUserInsertsPlainlyWithItsRightsAndAnswersItsId)
{
    await(service.registerUser(sampleUser("owner@shop.pk", QStringLiteral("boss"), "x", "owner")));
    const qint64 id = await(service.addSubUser(sampleUser(QString(), QStringLiteral("Till_1"), "typed pw"),
                                               {rightOn("products", true, false), rightOn("sales", false, true)}));
    const qint64 second = await(service.addSubUser(sampleUser(QString(), QStringLiteral("till_2"), "pw 2"), {}));
    // Ids follow each other here, which the last check of this test builds on.
    EXPECT_EQ(second, id + 1);
    EXPECT_TRUE(rawPassword(id).startsWith("$argon2id$"));
    EXPECT_FALSE(rawPassword(id).contains("typed pw"));
    const QList<UserPermission> rows = rightsOf(id);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).module, "products");
    // The rows were built with 999 as sub-user; finding the new id instead shows that the store
    // fills it in, since the caller cannot know it before the insert.
    EXPECT_EQ(rows.at(1).subUserId, id);
    EXPECT_TRUE(rows.at(1).canEdit);

    // A taken username or e-mail fails the whole insert and replaces nothing.
    const QList<QVariantMap> before = rawUsers();
    // TILL_1 clashes with the stored till_1 because usernames are put in lower case before they
    // are compared.
    EXPECT_THROW(await(service.addSubUser(sampleUser(QString(), QStringLiteral("TILL_1")), {rightOn("sales", 1, 1)})),
                 std::exception);
    EXPECT_THROW(await(service.addSubUser(sampleUser("owner@shop.pk"), {rightOn("sales", 1, 1)})), std::exception);
    EXPECT_EQ(rawUsers(), before);
    // The two stored sub-users have id and id + 1, so id + 2 is the next id a new one would take.
    // No rights may be left waiting under it after the failed inserts.
    EXPECT_EQ(rightsOf(id + 2).size(), 0);
}

// This user has no e-mail, so updateUserById, which goes by e-mail, is no way to reach it;
// rewriteSubUser goes by the local id. The given rights take the place of the old ones instead of
// being added to them.
TEST_F(LocalUserServiceTest, RewriteSubUserGoesByLocalIdAndReplacesItsRights)
{
    // The same module is given twice. The insert must accept that, and the rewrite must leave none
    // of those rows behind: only "sales" remains.
    const qint64 id = await(service.addSubUser(sampleUser(QString(), QStringLiteral("solo"), "keep me"),
                                               {rightOn("products", true, true), rightOn("products", false, false)}));
    const QString verifier = rawPassword(id);
    User changed = *await(service.getUserById(id));
    changed.name = "Renamed";
    changed.role = "admin";
    EXPECT_EQ(await(service.rewriteSubUser(changed, {rightOn("sales", true, false)})), 1);

    // As with the other update, the empty password of the record that was read leaves the verifier
    // alone.
    EXPECT_EQ(rawPassword(id), verifier);
    EXPECT_EQ(await(service.getUserById(id))->name, "Renamed");
    const QList<UserPermission> rows = rightsOf(id);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().module, "sales");

    // No such row: nothing written, its rows untouched.
    changed.id = id + 50;
    EXPECT_EQ(await(service.rewriteSubUser(changed, {})), 0);
    EXPECT_EQ(rightsOf(id).size(), 1);
    EXPECT_EQ(await(service.rewriteUser(changed)), 0);
}

// Asks three times as the table grows: with no users, with only a staff member, and with an admin
// added. Only the last may answer true.
TEST_F(LocalUserServiceTest, OwnerExistsForAnOwnerOrAnAdmin)
{
    EXPECT_FALSE(await(service.ownerExists()));
    await(service.registerUser(sampleUser("staff@shop.pk", std::nullopt, "x", "staff")));
    EXPECT_FALSE(await(service.ownerExists()));
    await(service.registerUser(sampleUser("admin@shop.pk", std::nullopt, "x", "admin")));
    EXPECT_TRUE(await(service.ownerExists()));
}

// Uses TEST instead of the fixture because the fixture's SetUp would call init(). It sorts the
// methods into three groups: those that wrap the database error in a PosError with their own
// prefix, those that pass it on, and those that swallow it.
TEST(LocalUserServiceBeforeInitTest, FailuresCarryTheirTexts)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalUserService& service = LocalUserService::instance();
    struct Wrapped
    {
        const char* prefix;
        // Returns void, so calls with different result types fit in one list; the await inside
        // each lambda drops the result and lets the exception out.
        std::function<void()> call;
    };
    const std::vector<Wrapped> wrapped = {
        {"Email check failed: ", [&] { await(service.emailExists("a@b.cd")); }},
        {"Username check failed: ", [&] { await(service.usernameExists("abc")); }},
        {"Get all users failed: ", [&] { await(service.getAllUsers()); }},
        {"Get user failed: ", [&] { await(service.getUserById(1)); }},
        {"Delete user failed: ", [&] { await(service.deleteUser(1)); }},
    };
    for (const Wrapped& w : wrapped) {
        try {
            w.call();
            // Reached only when the call returned normally. ADD_FAILURE records that and the loop
            // goes on to the remaining methods.
            ADD_FAILURE() << w.prefix << " did not fail";
        } catch (const PosError& error) {
            // message() starts with the method's prefix, while text() puts "Exception: " before
            // it, so a failed deletion reads "Exception: Delete user failed: " and then the cause.
            EXPECT_TRUE(error.message().startsWith(w.prefix)) << error.message().toStdString();
            EXPECT_TRUE(error.text().startsWith(QStringLiteral("Exception: ") + w.prefix));
        }
    }

    // These let the database's error through as it is.
    const std::vector<std::function<void()>> unwrapped = {
        [&] { await(service.registerUser(sampleUser("a@b.cd"))); },
        [&] { await(service.loginUser("a@b.cd", "x")); },
        [&] { await(service.updateUserById(sampleUser("a@b.cd"))); },
        [&] { await(service.updatePasswordLocal("x", 1)); },
        [&] { await(service.getUnsyncedUsers()); },
    };
    for (const auto& call : unwrapped)
        EXPECT_THROW(call(), sql::SqlError);

    // These two report no error to the caller: ownerExists answers false when it cannot ask the
    // database, and insertFullUsers returns normally. A false here therefore does not prove that
    // there is no owner.
    EXPECT_FALSE(await(service.ownerExists()));
    EXPECT_NO_THROW(await(service.insertFullUsers({sampleUser("a@b.cd")})));
}

TEST_F(LocalUserServiceTest, LogLinesNameTheUserAndNeverThePassword)
{
    const QString password = QStringLiteral("Never-Log-Me-42");
    // Must exist before the first call, since the lines are checked only at the end.
    LogCapture log;
    await(service.registerUser(sampleUser("Log@Shop.pk", QStringLiteral("logger"), password)));
    const qint64 id = idOf("log@shop.pk");
    await(service.loginUser("LOG@shop.pk", password));
    await(service.loginUser("log@shop.pk", "wrong"));
    User changed = *await(service.getUserById(id));
    changed.password = password + "2";
    await(service.updateUserById(changed));
    await(service.updatePasswordLocal(password + "3", id));

    const QString idText = QString::number(id);
    // The id is null because the line shows the record passed in, which has none yet; the later
    // lines show the stored id.
    EXPECT_TRUE(log.contains("✅ User saved to SQLite: log@shop.pk, id: null"));
    EXPECT_TRUE(log.contains("✅ User found in SQLite: log@shop.pk, id: " + idText));
    // Comes from the attempt with a wrong password: the log uses the same words for that as for an
    // unknown user.
    EXPECT_TRUE(log.contains("❌ User not found in SQLite: log@shop.pk"));
    EXPECT_TRUE(log.contains("✅ User updated in SQLite: log@shop.pk, id: " + idText));
    EXPECT_TRUE(log.contains("✅ Local password updated (userId: " + idText + ")"));
    // The changed passwords are this one with "2" or "3" added, so searching for the common part
    // covers all three.
    EXPECT_FALSE(log.contains(password)) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains("$argon2id$"));
}

// Filling from the server's user list.

User serverUser(std::optional<qint64> serverId, const QString& email, const std::optional<QString>& username,
                const QString& name)
{
    User user;
    user.serverId = serverId;
    // Differs from the parent 1 of sampleUser, so a test can see that the server's value replaced
    // the local one. The password is left unset.
    user.parentId = 900;
    user.name = name;
    user.username = username;
    user.email = email;
    user.role = "staff";
    user.createdOn = QDateTime(QDate(2025, 12, 1), QTime(8, 0), Qt::UTC);
    user.isSynced = 1;
    return user;
}

// Covers insertFullUsers, which merges the server's list into the table. A matched user takes the
// server's fields but keeps its local id, verifier, status and rights; an unmatched one becomes a
// new row. The inherited SetUp has already initialised the user service.
class ServerFillTest : public LocalUserServiceTest
{
protected:
    // A stored sub-user with a verifier and permission rows, as sign-in and the rights editor leave it.
    qint64 storeLocalUser(const QString& email, const std::optional<QString>& username, std::optional<qint64> serverId)
    {
        User user = sampleUser(email, username, "local secret");
        user.serverId = serverId;
        await(service.registerUser(user));
        // Registration stored the e-mail in lower case, and idOf compares exactly.
        const qint64 id = idOf(email.toLower());
        // The permission service has its own init(), which the inherited SetUp does not call; it
        // must run before the rights are added.
        await(LocalPermissionService::instance().init());
        UserPermission right;
        right.ownerId = 1;
        right.subUserId = id;
        right.module = "sales";
        right.canView = true;
        await(LocalPermissionService::instance().addPermissionsBulk({right}));
        return id;
    }

    // Checks the three things a replaced row would lose: its local id, its verifier and the rights
    // tied to that id. The second argument goes to loginUser, so a username serves as well as an
    // e-mail. ASSERT_TRUE leaves only this helper, and the calling test continues.
    void expectKept(qint64 id, const QString& email, const QString& name)
    {
        const auto read = await(service.getUserById(id));
        ASSERT_TRUE(read.has_value()) << "the local id changed";
        EXPECT_EQ(read->name, name);
        EXPECT_TRUE(await(service.loginUser(email, "local secret")).has_value()) << "the verifier was lost";
        EXPECT_EQ(await(LocalPermissionService::instance().getPermissionsBySubUser(id)).size(), 1);
    }
};

TEST_F(ServerFillTest, MatchesByServerIdThenEmailThenUsernameAndKeepsTheRow)
{
    const qint64 byServerId = storeLocalUser("renamed.local@shop.pk", QStringLiteral("r1"), 71);
    const qint64 byEmail = storeLocalUser("mail@shop.pk", QStringLiteral("m1"), std::nullopt);
    const qint64 byUsername = storeLocalUser("old.mail@shop.pk", QStringLiteral("TheUser"), std::nullopt);

    await(service.insertFullUsers({
        serverUser(71, "renamed.local@shop.pk", QStringLiteral("r1"), "Server name 71"),
        serverUser(72, "MAIL@Shop.pk", QStringLiteral("m1"), "Server name 72"),
        serverUser(73, "old.mail@shop.pk", QStringLiteral("theuser"), "Server name 73"),
    }));

    // Three stored users and three server users must still make three rows; a missed match would
    // add a row or replace one.
    EXPECT_EQ(await(service.getAllUsers()).size(), 3);
    expectKept(byServerId, "renamed.local@shop.pk", "Server name 71");
    expectKept(byEmail, "mail@shop.pk", "Server name 72");
    expectKept(byUsername, "theuser", "Server name 73");
    for (const User& user : await(service.getAllUsers()))
        EXPECT_EQ(user.isSynced, 1) << user.email.toStdString();
    EXPECT_EQ(await(service.getUserById(byEmail))->serverId, 72);
    EXPECT_EQ(await(service.getUserById(byUsername))->serverId, 73);
    EXPECT_EQ(await(service.getUserById(byUsername))->parentId, 900);
}

// The stored row has no server id and the e-mails differ, so the username is all the two records
// share: Cashier becomes cashier and finds the row. The new e-mail then works for sign-in with the
// old password.
TEST_F(ServerFillTest, MatchByUsernameWhenTheServerChangedTheEmail)
{
    const qint64 id = storeLocalUser("before@shop.pk", QStringLiteral("cashier"), std::nullopt);
    await(service.insertFullUsers({serverUser(80, "after@shop.pk", QStringLiteral("Cashier"), "Moved")}));
    const User read = *await(service.getUserById(id));
    EXPECT_EQ(read.email, "after@shop.pk");
    EXPECT_EQ(read.serverId, 80);
    EXPECT_TRUE(await(service.loginUser("after@shop.pk", "local secret")).has_value());
}

// The server's record keeps the default status, which is active, so this fails if the fill copies
// status onto a matched row.
TEST_F(ServerFillTest, KeepsALocallyDeactivatedUserInactive)
{
    User user = sampleUser("off@shop.pk", std::nullopt, "pw");
    user.status = false;
    await(service.registerUser(user));
    await(service.insertFullUsers({serverUser(90, "off@shop.pk", std::nullopt, "Off")}));
    EXPECT_FALSE(await(service.getUserById(idOf("off@shop.pk")))->status);
}

TEST_F(ServerFillTest, InsertsNewUsersActiveSyncedAndWithoutVerifier)
{
    // Status and password are set to values that must not reach the table: the new row ends up
    // active and with an empty password column.
    User inactive = serverUser(5, "New@Shop.pk", QStringLiteral("NewOne"), "New");
    inactive.status = false;
    inactive.password = "ignored";
    await(service.insertFullUsers({inactive, serverUser(6, "plain@shop.pk", std::nullopt, "Plain")}));

    const QList<User> all = await(service.getAllUsers());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).email, "new@shop.pk");
    EXPECT_EQ(all.at(0).username, QString("newone"));
    EXPECT_TRUE(all.at(0).status) << "a new row takes the column's default";
    EXPECT_EQ(all.at(0).isSynced, 1);
    EXPECT_EQ(all.at(0).serverId, 5);
    EXPECT_EQ(all.at(0).createdOn, inactive.createdOn);
    for (const QVariantMap& row : rawUsers())
        EXPECT_EQ(row.value("password").toString(), "");
    // Tries the empty password, the one from the server's record and an unrelated one. With an
    // empty verifier none of them may sign in, so such a user needs a password stored locally
    // first.
    for (const char* password : {"", "ignored", "anything"})
        EXPECT_FALSE(await(service.loginUser("new@shop.pk", password)).has_value()) << password;
}

// Usernames are unique, so two empty strings would clash and fail the batch. An empty username
// must be stored as no username at all.
TEST_F(ServerFillTest, EmptyServerUsernamesDoNotCollide)
{
    await(service.insertFullUsers({
        serverUser(1, "one@shop.pk", QString(""), "One"),
        serverUser(2, "two@shop.pk", QString(""), "Two"),
    }));
    const QList<User> all = await(service.getAllUsers());
    ASSERT_EQ(all.size(), 2);
    EXPECT_FALSE(all.at(0).username.has_value());
    EXPECT_FALSE(all.at(1).username.has_value());
}

TEST_F(ServerFillTest, AFailingBatchStoresNothingAndDoesNotThrow)
{
    const qint64 id = storeLocalUser("keep@shop.pk", std::nullopt, 10);
    LogCapture log;
    // The second user matches the stored row by server id but brings the first user's e-mail.
    EXPECT_NO_THROW(await(service.insertFullUsers({
        serverUser(11, "dup@shop.pk", std::nullopt, "Dup"),
        serverUser(10, "dup@shop.pk", std::nullopt, "Clash"),
    })));
    EXPECT_TRUE(log.contains("❌ Batch insert failed: ")) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains("✅ Users inserted successfully"));
    EXPECT_EQ(await(service.getAllUsers()).size(), 1);
    expectKept(id, "keep@shop.pk", "Name of keep@shop.pk");
}

// An empty list is a valid fill and not an error: it adds no rows and still writes the success
// line.
TEST_F(ServerFillTest, SuccessIsLoggedAndAnEmptyListChangesNothing)
{
    LogCapture log;
    await(service.insertFullUsers({}));
    EXPECT_TRUE(await(service.getAllUsers()).isEmpty());
    EXPECT_TRUE(log.contains("✅ Users inserted successfully"));
}

} // namespace
