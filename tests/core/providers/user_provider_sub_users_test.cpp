// The sub-user half of the user holder on a real database, offline: rights, refusals, the stored
// rows and the kept password.
#include "core/models/permission_modules.h"
#include "core/providers/sub_user_rules.h"
#include "core/sync/pending_sub_user_password.h"
#include "support/user_provider_fixture.h"

namespace {

using namespace session_testing;

// Neighbouring flags differ, along a row and down a column.
PermissionMatrix checkered(bool startOn)
{
    PermissionMatrix matrix;
    const QStringList modules = permissionModules::all();
    const QStringList& actions = PermissionMatrix::actions();
    for (qsizetype row = 0; row < modules.size(); ++row) {
        // With startOn true, row 2 and column 1 add up to 3, which is odd, so the flag is off;
        // with false it is on. The two patterns are therefore exact complements, and flags swapped
        // between neighbours show up.
        for (qsizetype column = 0; column < actions.size(); ++column)
            matrix.set(modules.at(row), actions.at(column), ((row + column) % 2 == 0) == startOn);
    }
    return matrix;
}

// The typed password is fixed because a later check looks for this very text in the secret store.
// An empty e-mail with a username, or the reverse, makes a sub-user with a single identifier.
User newSubUser(const QString& email, const std::optional<QString>& username, const QString& role)
{
    User user;
    user.name = QStringLiteral("New ") + role;
    user.email = email;
    user.username = username;
    user.password = QStringLiteral("Typed-Pass 9");
    user.role = role;
    return user;
}

// Gives one row per module with all four flags alike. With false it still stores rows, which is a
// different state from a user without any.
QList<UserPermission> allRights(qint64 subUserId, bool on)
{
    QList<UserPermission> rows;
    for (const QString& module : permissionModules::all())
        rows.append(permission(subUserId, module, on, on, on, on));
    return rows;
}

// Every case starts from one owner and three sub-users that differ in role and in rights, and
// works offline, so created users stay unsent and their passwords are kept. A case signs in
// through signInAs, acts through the provider and then reads the stored rows past it.
class UserProviderSubUsersTest : public UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        // Set before any case runs, so that creates and edits stay local.
        network.report({"none"});
        User owner = makeUser("owner@shop.pk", QStringLiteral("boss"), "Owner-Pass 1", "owner");
        // The server id, and the value the installation is bound to below. The sub-users refer to
        // the owner by its local id, the one seedUser returns.
        owner.serverId = 100;
        ownerId = seedUser(owner);
        Preferences::setValue(sessionKeys::boundOwnerId, 100);
        adminId = seedUser(makeUser("admin@shop.pk", QStringLiteral("adm"), "Admin-Pass 1", "admin", ownerId));
        // Has the admin role but gets no permission rows, which separates refusals for a missing
        // right from those for the role.
        plainAdminId = seedUser(makeUser("plain@shop.pk", std::nullopt, "Plain-Pass 1", "admin", ownerId));
        staffId = seedUser(makeUser("staff@shop.pk", QStringLiteral("till"), "Staff-Pass 1", "staff", ownerId));
        // The admin holds every right; the plain admin none; the staff member the users rights and
        // the view of products only.
        await(LocalPermissionService::instance().addPermissionsBulk(allRights(adminId, true)));
        // All flags start off, then the users rights are switched on. The staff member can thus
        // hold the right to add users and still be refused because of its role.
        QList<UserPermission> staffRows = allRights(staffId, false);
        for (UserPermission& row : staffRows) {
            if (row.module == "users")
                row.canView = row.canAdd = row.canEdit = row.canDelete = true;
            if (row.module == "products")
                row.canView = true;
        }
        await(LocalPermissionService::instance().addPermissionsBulk(staffRows));
    }

    // The session is stored first because init restores the user from it. The return type must
    // stay void, as ASSERT macros can only be used in functions that return nothing.
    void signInAs(UserProvider& provider, qint64 id)
    {
        storeSession(id);
        await(provider.init());
        ASSERT_TRUE(provider.currentUser().has_value());
        ASSERT_EQ(provider.currentUser()->id, id);
    }

    // Both tables in one list, so a single comparison shows any change in users or rights after a
    // refusal.
    static QList<QVariantMap> everything() { return rawRows("users") + rawRows("permissions"); }

    qint64 ownerId = 0;
    qint64 adminId = 0;
    qint64 plainAdminId = 0;
    qint64 staffId = 0;
};

TEST_F(UserProviderSubUsersTest, TheMatrixRoundTripsThroughCreateReadAndUpdate)
{
    UserProvider provider;
    signInAs(provider, ownerId);
    for (const bool startOn : {true, false}) {
        SCOPED_TRACE(startOn);
        const PermissionMatrix pattern = checkered(startOn);
        const QString username = startOn ? QStringLiteral("solo_a") : QStringLiteral("solo_b");
        // Username-only: any number of them may exist.
        ASSERT_TRUE(await(provider.createSubUserWithPermissions(pattern, newSubUser(QString(), username, "staff"))))
            << provider.error().value_or(QString()).toStdString();
        EXPECT_FALSE(provider.isLoading());
        await(provider.loadUsers());
        // The list ends with the newest user; the same holds for the raw rows read further down.
        const User created = provider.users().last();
        EXPECT_EQ(created.username, username);
        EXPECT_EQ(created.parentId, ownerId);
        EXPECT_EQ(created.isSynced, 0);

        const QList<UserPermission> stored = await(provider.getUserPermissions(*created.id));
        // One row for each module, including those with every flag off.
        ASSERT_EQ(stored.size(), 14);
        EXPECT_EQ(PermissionMatrix::fromRows(stored), pattern);

        // The complement, saved over it, replaces the rows: still one per module.
        const PermissionMatrix complement = checkered(!startOn);
        // Starts from the loaded user and not from the typed one. The checks below thus show that
        // an edit without a newly typed password leaves both the verifier and the kept password in
        // place.
        User edited = created;
        edited.name = QStringLiteral("Renamed");
        ASSERT_TRUE(await(provider.updateSubUserWithPermissions(complement, edited)))
            << provider.error().value_or(QString()).toStdString();
        const QList<UserPermission> replaced = await(provider.getUserPermissions(*created.id));
        ASSERT_EQ(replaced.size(), 14);
        EXPECT_EQ(PermissionMatrix::fromRows(replaced), complement);

        // Only the verifier is stored; the typed password waits in the secret store for the server.
        const QVariantMap row = rawRows("users").last();
        EXPECT_TRUE(row.value("password").toString().startsWith("$argon2id$"));
        // A missing e-mail is stored as NULL and not as an empty text.
        EXPECT_TRUE(row.value("email").isNull());
        EXPECT_EQ(row.value("name"), "Renamed");
        EXPECT_EQ(await(PendingSubUserPassword::read(*created.id)), QStringLiteral("Typed-Pass 9"));
    }
    // If the patterns were equal, for instance with an empty module list, replacing one by the
    // other above would prove nothing.
    EXPECT_NE(checkered(true), checkered(false));
}

TEST_F(UserProviderSubUsersTest, RefusalsFollowTheRightsAndTheNoEscalationRulesAndWriteNothing)
{
    struct Case
    {
        const char* what;
        std::function<QCoro::Task<bool>(UserProvider&)> run;
        // Expected refusal per signed-in user: owner, admin with every right, admin without any,
        // staff with the users rights; "" where it is allowed.
        std::array<const char*, 4> refusal;
    };
    const auto edit = [this](qint64 target, QString role, std::optional<QString> grantModule = std::nullopt) {
        // Nothing is read when the table is built. The row and its rights are fetched when the
        // case runs, so they include what earlier cases changed.
        return [this, target, role, grantModule](UserProvider& provider) -> QCoro::Task<bool> {
            User user = *await(LocalUserService::instance().getUserById(target));
            user.role = role;
            // Starts from the rights the target already has, so the extra flag is the only new
            // grant and the only thing the granting rule can object to.
            PermissionMatrix matrix =
                PermissionMatrix::fromRows(await(LocalPermissionService::instance().getPermissionsBySubUser(target)));
            if (grantModule)
                matrix.set(*grantModule, QStringLiteral("delete"), true);
            return provider.updateSubUserWithPermissions(matrix, user);
        };
    };
    const char* noAdd = "Only admin or owner can register new users";
    const char* noEdit = "You don't have permission to edit users.";
    const char* noDelete = "You don't have permission to delete users.";
    const char* adminsOnlyByOwner = "Only the owner can create or edit admins.";
    const char* grant = "You can only grant rights you hold yourself.";
    const char* ok = "";
    for (int signer = 0; signer < 4; ++signer) {
        // The order must match the columns of the refusal array: owner, admin, admin without
        // rights, staff.
        const qint64 signerId = std::array<qint64, 4>{ownerId, adminId, plainAdminId, staffId}[size_t(signer)];
        SCOPED_TRACE(signer);
        // Users of earlier rounds stay in the database, so the number keeps the e-mails apart:
        // t1-0, t1-1 and so on.
        const QString tag = QString::number(signer);
        const qint64 targetStaff =
            seedUser(makeUser("t1-" + tag + "@shop.pk", std::nullopt, "T-Pass 1", "staff", ownerId));
        // A second staff member just for deletion, so that the target of the edit cases is still
        // there when they look it up.
        const qint64 goneStaff =
            seedUser(makeUser("t2-" + tag + "@shop.pk", std::nullopt, "T-Pass 2", "staff", ownerId));
        await(LocalPermissionService::instance().addPermissionsBulk(allRights(targetStaff, false)));
        UserProvider provider;
        signInAs(provider, signerId);
        // Built anew for each signer, because some expectations depend on who signs in: the edited
        // admin is a stranger to the owner but the signer itself in round 1.
        const std::vector<Case> cases = {
            {"create staff",
             [tag](UserProvider& p) {
                 // An empty matrix grants nothing, so only the rules about the signer and the new
                 // role can refuse.
                 return p.createSubUserWithPermissions(PermissionMatrix(),
                                                       newSubUser("n1-" + tag + "@shop.pk", {}, "staff"));
             },
             {ok, ok, "You don't have permission to add users.", noAdd}},
            {"create admin",
             [tag](UserProvider& p) {
                 return p.createSubUserWithPermissions(PermissionMatrix(),
                                                       newSubUser("n2-" + tag + "@shop.pk", {}, "admin"));
             },
             {ok, adminsOnlyByOwner, "You don't have permission to add users.", noAdd}},
            {"create owner",
             [tag](UserProvider& p) {
                 // Even the owner cannot create another owner. The admin without rights gets the
                 // message about the missing right instead, so that check comes before the one on
                 // the role.
                 return p.createSubUserWithPermissions(PermissionMatrix(),
                                                       newSubUser("n3-" + tag + "@shop.pk", {}, "owner"));
             },
             {"A sub-user's role is admin or staff.", "A sub-user's role is admin or staff.",
              "You don't have permission to add users.", noAdd}},
            {"create granting settings delete",
             [tag](UserProvider& p) {
                 PermissionMatrix matrix;
                 // A right that the admin holds and the staff member lacks. The staff member is
                 // still refused for its role, as that check comes first; the granting rule shows
                 // only in the edit case below.
                 matrix.set("settings", "delete", true);
                 return p.createSubUserWithPermissions(matrix, newSubUser("n4-" + tag + "@shop.pk", {}, "staff"));
             },
             {ok, ok, "You don't have permission to add users.", noAdd}},
            {"edit the owner",
             edit(ownerId, "owner"),
             {"Owner account cannot be edited.", "Owner account cannot be edited.", noEdit,
              "Owner account cannot be edited."}},
            {"edit oneself",
             edit(signerId, signer == 0 ? "owner" : (signer == 3 ? "staff" : "admin")),
             {"Owner account cannot be edited.", "You cannot edit your own account.", noEdit,
              "You cannot edit your own account."}},
            {"edit an admin",
             edit(adminId, "admin"),
             {ok, signer == 1 ? "You cannot edit your own account." : adminsOnlyByOwner, noEdit, adminsOnlyByOwner}},
            {"edit a staff member", edit(targetStaff, "staff"), {ok, ok, noEdit, ok}},
            {"make a staff member admin",
             edit(targetStaff, "admin"),
             {ok, adminsOnlyByOwner, noEdit, adminsOnlyByOwner}},
            {"grant settings delete", edit(targetStaff, "staff", QStringLiteral("settings")), {ok, ok, noEdit, grant}},
            {"delete the owner",
             [this](UserProvider& p) { return p.deleteUser(ownerId); },
             {"Owner account cannot be deleted.", "Owner account cannot be deleted.", noDelete,
              "Owner account cannot be deleted."}},
            {"delete oneself",
             [signerId](UserProvider& p) { return p.deleteUser(signerId); },
             {"Owner account cannot be deleted.", "You cannot delete your own account.", noDelete,
              "You cannot delete your own account."}},
            {"delete a staff member",
             [goneStaff](UserProvider& p) { return p.deleteUser(goneStaff); },
             {ok, ok, noDelete, ok}},
        };
        // The order matters, as the cases share one database. For the owner the target really
        // becomes an admin, and the next case sets it back to staff while it adds the right.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString expected = QString::fromUtf8(c.refusal[size_t(signer)]);
            // Taken anew for each case, because the allowed ones do change the rows.
            const QList<QVariantMap> before = everything();
            const bool done = await(c.run(provider));
            EXPECT_EQ(done, expected.isEmpty()) << provider.error().value_or(QString()).toStdString();
            if (!expected.isEmpty()) {
                EXPECT_EQ(provider.error(), expected);
                EXPECT_EQ(everything(), before);
            }
        }
        // The delete was allowed for these signers, so the row must really be gone and not merely
        // reported as deleted.
        if (signer == 1 || signer == 3) {
            EXPECT_FALSE(await(LocalUserService::instance().getUserById(goneStaff)).has_value());
        }
    }
}

TEST_F(UserProviderSubUsersTest, ChecksOfACreateComeInOrderAndDeletingForgetsAnUnregisteredSubUser)
{
    UserProvider provider;
    signInAs(provider, ownerId);
    // The seeded e-mail is in lower case, so the capitals show that the duplicate check ignores
    // letter case.
    EXPECT_FALSE(
        await(provider.createSubUserWithPermissions(PermissionMatrix(), newSubUser("ADMIN@shop.pk", {}, "staff"))));
    EXPECT_EQ(provider.error(), "Email already exists");
    // The e-mail is free this time, so the username is what refuses; "Till" collides with the
    // stored "till".
    EXPECT_FALSE(
        await(provider.createSubUserWithPermissions(PermissionMatrix(), newSubUser("x@shop.pk", "Till", "staff"))));
    EXPECT_EQ(provider.error(), "Username already taken");

    // The e-mail of the refused attempt is accepted now, so that attempt left no user behind.
    ASSERT_TRUE(await(provider.createSubUserWithPermissions(checkered(true), newSubUser("x@shop.pk", {}, "staff"))));
    // Read before the delete, since the checks after it need the id of a row that no longer
    // exists.
    const qint64 id = rawUser("x@shop.pk")->value("id").toLongLong();
    // The password must be there first, otherwise finding none after the delete would say nothing.
    ASSERT_TRUE(await(PendingSubUserPassword::read(id)).has_value());
    ASSERT_TRUE(await(provider.deleteUser(id)));
    EXPECT_FALSE(await(PendingSubUserPassword::read(id)).has_value());
    EXPECT_TRUE(await(provider.getUserPermissions(id)).isEmpty());
    // A delete of no row still ran.
    EXPECT_TRUE(await(provider.deleteUser(id)));
}

TEST_F(UserProviderSubUsersTest, TheListIsSearchedByNameOrEmailAndFilteredByRole)
{
    UserProvider provider;
    signInAs(provider, ownerId);
    await(provider.loadUsers());
    // The owner and its three sub-users: the signed-in user is in its own list too.
    ASSERT_EQ(provider.users().size(), 4);
    // Reads the filtered list at each call, so the same helper shows the effect of every change
    // below.
    const auto names = [&provider] {
        QStringList found;
        for (const User& user : provider.filteredUsers())
            found << user.email;
        return found;
    };
    // The other admin is not found although its role contains the text, so the role is not
    // searched either.
    provider.setSearchQuery("ADM");
    EXPECT_EQ(provider.searchQuery(), "adm");
    EXPECT_EQ(names(), QStringList({"admin@shop.pk"})) << "the username is not searched";
    // The search is cleared first so that the role filter is seen on its own.
    provider.setSearchQuery("");
    provider.setStatusFilter("admin");
    EXPECT_EQ(names(), QStringList({"admin@shop.pk", "plain@shop.pk"}));
    // "All" is no role but lifts the filter, which brings back the four users.
    provider.setStatusFilter("All");
    EXPECT_EQ(names().size(), 4);
}

TEST(SubUserRulesTest, OnlyTheOwnerIsOfferedAdminAndNobodyGrantsWhatItLacks)
{
    // A holder that nobody has signed in to. The rules must answer for it as well, with the least
    // they can offer: staff as the only role, no right to grant and a refusal to add.
    UserProvider nobody;
    EXPECT_EQ(subUserRules::offeredRoles(nobody), QStringList({"staff"}));
    EXPECT_FALSE(subUserRules::mayGrant(nobody, "users", "view"));
    EXPECT_EQ(subUserRules::refuseAdding(nobody), QStringLiteral("Only admin or owner can register new users"));
}

} // namespace
