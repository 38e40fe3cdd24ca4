/*
 * Builds a small list screen over made-up fruit data and drives it with simulated typing, clicks
 * and sync runs, checking what a user would then see. A change made in a widget goes through a
 * setter lambda into FruitHolder, and notify() brings the result back to the model and the
 * scaffold. A test that changes the holder directly has to call notify() itself before it looks at
 * the screen. The notifier, the clock and the scaler are process-wide, so the tests that alter
 * them put them back at the end. The thumbnail cache and the confirm dialog also have tests of
 * their own.
 */
#include "core/app_notifier.h"
#include "support/gui/screenshots.h"
#include "support/manual_clock.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/held_table_model.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/sync_notice.h"
#include "gui/widgets/table_badge.h"
#include "gui/widgets/thumbnail_cache.h"
#include "gui/widgets/thumbnail_delegate.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

struct Fruit
{
    QString name;
    QString kind;
    bool synced = false;
    // Path of an image file; with an empty path the name cell keeps its placeholder.
    QString picture;
};

// A holder in the shape of the catalogue's: the whole list, the filtered one the screen shows,
// the search text and a kind filter ("All" lets every kind through).
struct FruitHolder
{
    QList<Fruit> all;
    // Derived from the fields around it by apply(), and empty until that has run once.
    QList<Fruit> filtered;
    QString search;
    QString kind = QStringLiteral("All");
    bool loading = false;

    // Rebuilds the filtered list in the order of `all`; a fruit has to pass both the search and
    // the kind. With the search "app" and the kind "All", Apple and Pineapple stay. The list is
    // refilled in place, so a reference to it held by the model still names the same object.
    void apply()
    {
        filtered.clear();
        for (const Fruit& fruit : all) {
            if (!search.isEmpty() && !fruit.name.contains(search, Qt::CaseInsensitive))
                continue;
            if (kind != QStringLiteral("All") && fruit.kind != kind)
                continue;
            filtered.append(fruit);
        }
    }
    // Gathers the kinds from `all`, not from `filtered`, so choosing one kind doesn't take the
    // others out of the menu. "All" comes first, then each kind once in the order it is first met:
    // All, Pome, Tropical for fruits().
    QStringList kinds() const
    {
        QStringList kinds{QStringLiteral("All")};
        for (const Fruit& fruit : all) {
            if (!kinds.contains(fruit.kind))
                kinds << fruit.kind;
        }
        return kinds;
    }
};

// The fruit list as a screen would build it on the kit: name with thumbnail, kind, sync badge and
// the row actions (edit and delete by the rights; a dash when neither).
struct FruitScreen
{
    // The order of the steps counts: the scaffold must exist before the search and the filter are
    // bound to it, and the model before the first notify(), which dereferences it. The lambdas
    // capture `this`, so a screen must stay at one address, and they write `this->holder` because
    // the constructor's parameter hides the member.
    explicit FruitScreen(FruitHolder& holder, QString picture = {}) : holder(holder)
    {
        ListScaffold::Setup setup;
        setup.title = QStringLiteral("Fruits");
        setup.subtitle = QStringLiteral("Dashboard > Fruits");
        setup.addText = QStringLiteral("Add Fruit");
        // Passed as a function, not a value, so that a test can withdraw the right after the page
        // is built.
        setup.mayAdd = [this] { return mayAdd; };
        setup.addDenied = QStringLiteral("You don't have permission to add fruits.");
        // The exception doesn't leave the call itself: the coroutine's task keeps it and throws it
        // again where the task is awaited. The body has no co_await, so it runs to its end without
        // suspending.
        setup.sync = [this]() -> QCoro::Task<SyncOutcome> {
            if (syncThrows)
                throw std::runtime_error("database is locked");
            co_return syncAnswer;
        };
        setup.emptyText = QStringLiteral("No fruits found");
        setup.emptyIcon = QStringLiteral("inventory_2");
        frame.resize(1440, 1024);
        scaffold = new ListScaffold(setup);
        scaffold->bindSearch([this] { return this->holder.search; },
                             [this](const QString& text) {
                                 this->holder.search = text;
                                 notify();
                             });
        // The functions give, in turn, the entries, the applied value, the setter and the wording
        // of an entry. The wording changes the text alone: the first entry reads "Kind" while its
        // value stays "All".
        kindMenu = scaffold->addFilter(
            QStringLiteral("kindFilter"), [this] { return this->holder.kinds(); }, [this] { return this->holder.kind; },
            [this](const QString& kind) {
                this->holder.kind = kind;
                notify();
            },
            [](const QString& kind) { return kind == QStringLiteral("All") ? QStringLiteral("Kind") : kind; });

        // Kept in a member so that tests can watch its signal and ask where its icons are. The key
        // function ignores its row, so each row offers the same actions, and it reads the rights
        // anew on each call.
        actions = new RowActionDelegate(
            {{QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit")},
             {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete"), 0xFFEF4444}},
            [this](int) {
                QStringList keys;
                if (mayEdit)
                    keys << QStringLiteral("edit");
                if (mayDelete)
                    keys << QStringLiteral("delete");
                return keys;
            });
        TableColumn<Fruit> name{QStringLiteral("Name"), [](const Fruit& fruit, int) -> QVariant { return fruit.name; }};
        name.stretch = 3;
        name.delegate = [](QObject* parent) { return new ThumbnailDelegate({}, parent); };
        // The path travels as the cell's detail, apart from the name, which stays the cell's text.
        name.detail = [](const Fruit& fruit) -> QVariant { return fruit.picture; };
        TableColumn<Fruit> kind{QStringLiteral("Kind"), [](const Fruit& fruit, int) -> QVariant { return fruit.kind; }};
        kind.stretch = 2;
        // An empty value: this column has no text of its own, and its icons come from the delegate
        // below.
        TableColumn<Fruit> action{QStringLiteral("Action"), [](const Fruit&, int) -> QVariant { return {}; }};
        action.alignment = Qt::AlignRight | Qt::AlignVCenter;
        action.stretch = 0; // as wide as its icons
        // Hands out the one delegate made above instead of a new one and gives it to the parent
        // that asks, which then deletes it. For that reason the column suits a single table.
        action.delegate = [this](QObject* parent) {
            actions->setParent(parent);
            return actions;
        };
        // The written-out return type is needed: without it the lambda would return a copy of the
        // list, and the model could not read the holder's own rows.
        model = std::make_unique<HeldTableModel<Fruit>>(
            [this]() -> const QList<Fruit>& { return this->holder.filtered; },
            QList<TableColumn<Fruit>>{
                name,
                kind,
                TableBadge::column<Fruit>(QStringLiteral("Sync"), 2,
                                          [](const Fruit& fruit) { return TableBadge::sync(fruit.synced); }),
                action,
            });
        scaffold->setTable(model.get());
        frame.setPage(scaffold);
        // Filters the list and fills the table for the first time; until here `filtered` is still
        // empty.
        notify();
        frame.show();
    }

    // Filters first, reloads the model from that result, and refreshes the scaffold last, so that
    // its state and footer come from the new rows. In another order the footer could still count
    // the old ones.
    void notify()
    {
        holder.apply();
        model->reload();
        scaffold->refresh(holder.loading);
    }

    // The centre of `key`'s icon on `row`, in the table's viewport.
    QPoint iconCentre(int row, const QString& key) const
    {
        RowTableView* view = scaffold->table();
        // Column 3 is the action column. visualRect() answers in viewport coordinates, which is
        // also what the simulated clicks on the viewport expect.
        const QRect cell = view->visualRect(model->index(row, 3));
        return actions->iconRect(cell, row, key).center();
    }

    // A reference, so the holder must outlive the screen; tests change it while the screen is
    // alive.
    FruitHolder& holder;
    bool mayAdd = true;
    bool mayEdit = true;
    bool mayDelete = true;
    // Zero left pending, which counts as a complete sync.
    SyncOutcome syncAnswer = SyncOutcome::sent(0);
    bool syncThrows = false;
    ManagementFrame frame;
    ListScaffold* scaffold = nullptr;
    ChoiceMenu* kindMenu = nullptr;
    RowActionDelegate* actions = nullptr;
    // Declared after `frame` and so destroyed before it, since members go in reverse order.
    std::unique_ptr<HeldTableModel<Fruit>> model;
};

// Two kinds with two fruits each, synced and unsynced in turn, so that a search, a kind and a
// badge each split the list. `filtered` is left empty for notify() to fill.
FruitHolder fruits()
{
    FruitHolder holder;
    holder.all = {
        {QStringLiteral("Apple"), QStringLiteral("Pome"), true, {}},
        {QStringLiteral("Pear"), QStringLiteral("Pome"), false, {}},
        {QStringLiteral("Pineapple"), QStringLiteral("Tropical"), true, {}},
        {QStringLiteral("Mango"), QStringLiteral("Tropical"), false, {}},
    };
    return holder;
}

// Toasts are recorded only while an overlay is attached; the clock stands still until `nextMoment`
// leaves the repeat window, so the same toast can show again.
struct ToastOverlay
{
    // Puts the standing clock in place before the overlay is attached, so toasts recorded from
    // then on are timed by it.
    ToastOverlay()
    {
        Clock::install(&clock);
        AppNotifier::instance().attachOverlay(&overlay);
    }
    // Both the clock and the overlay are members, so they have to be withdrawn here, while they
    // still exist; otherwise the process-wide objects would keep pointers to dead ones.
    ~ToastOverlay()
    {
        AppNotifier::instance().detachOverlay(&overlay);
        Clock::install(nullptr);
    }
    void nextMoment() { clock.advanceMs(AppNotifier::repeatWindowMs + 1000); }
    // Joins the kind and the message of the newest toast into one identity, so a comparison fails
    // when either differs. Without a toast it returns an empty string.
    static QString last()
    {
        const auto toasts = AppNotifier::instance().toasts();
        return toasts.isEmpty() ? QString() : AppNotifier::identity(toasts.last().kind, toasts.last().message);
    }
    ManualClock clock;
    QObject overlay;
};

// Saves a picture of one colour, in the format that the path's suffix names. A failed save is
// reported as a test failure, but the path is returned all the same.
QString writeImage(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x26, 0xC6, 0xDA));
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

TEST(ListScaffold, TheSearchFieldOpensOnTheHeldTextAndWritesEveryChange)
{
    FruitHolder holder = fruits();
    holder.search = QStringLiteral("app");
    FruitScreen screen(holder);
    // The search was set before the screen was built, so the field must take it from the holder.
    // "app" matches Apple and Pineapple, hence two rows.
    EXPECT_EQ(screen.scaffold->searchField()->text(), QStringLiteral("app"));
    EXPECT_EQ(screen.model->rowCount(), 2);

    // Typed keys are added to what the field holds, so without this the search would become
    // "appMAN".
    screen.scaffold->searchField()->clear();
    QTest::keyClicks(screen.scaffold->searchField(), QStringLiteral("MAN"));
    EXPECT_EQ(holder.search, QStringLiteral("MAN"));
    EXPECT_EQ(screen.model->rowCount(), 1);
    EXPECT_EQ(screen.model->index(0, 0).data().toString(), QStringLiteral("Mango"));
    EXPECT_EQ(screen.scaffold->countLabel()->text(), QStringLiteral("1 - 1 of 1"));
}

TEST(ListScaffold, AFilterShowsTheAppliedValueEvenWhenItIsNoLongerAnEntry)
{
    FruitHolder holder = fruits();
    holder.kind = QStringLiteral("Citrus"); // held from an earlier visit; no citrus is left
    FruitScreen screen(holder);
    ChoiceMenu* menu = screen.kindMenu;
    // The first three entries come from kinds(); the applied "Citrus" is added behind them, so the
    // menu can still show what the list is filtered by.
    EXPECT_EQ(menu->values(), QStringList({"All", "Pome", "Tropical", "Citrus"}));
    EXPECT_EQ(menu->value(), QStringLiteral("Citrus"));
    EXPECT_EQ(menu->currentText(), QStringLiteral("Citrus"));
    EXPECT_EQ(menu->itemText(0), QStringLiteral("Kind"));
    // No fruit is of the kind "Citrus", so no row passes the filter.
    EXPECT_EQ(screen.scaffold->state(), ListScaffold::State::empty);

    QSignalSpy chosen(menu, &ChoiceMenu::chosen);
    // Setting the index from code doesn't send activated(), which Qt keeps for a user's choice, so
    // the signal is sent by hand. Index 2 is "Tropical".
    menu->setCurrentIndex(2);
    Q_EMIT menu->activated(2); // what a pick in the pop-up sends
    EXPECT_EQ(holder.kind, QStringLiteral("Tropical"));
    // Once another kind is applied, "Citrus" has no reason to be listed and leaves the menu.
    EXPECT_EQ(menu->values(), QStringList({"All", "Pome", "Tropical"}));
    EXPECT_EQ(menu->value(), QStringLiteral("Tropical"));
    EXPECT_EQ(screen.model->rowCount(), 2);
    EXPECT_EQ(chosen.count(), 1);
}

TEST(ListScaffold, ShowsLoadingEmptyOrTableWithItsFooter)
{
    FruitHolder holder = fruits();
    FruitScreen screen(holder);
    struct Case
    {
        const char* name;
        bool loading;
        QString search;
        ListScaffold::State state;
        QString footer;
    };
    // In the loading case the rows are still held, so the loading state must win over the table
    // while the footer goes on counting four. With no match the range reads "1 - 0 of 0".
    const std::vector<Case> cases = {
        {"every row", false, {}, ListScaffold::State::table, "1 - 4 of 4"},
        {"loading", true, {}, ListScaffold::State::loading, "1 - 4 of 4"},
        {"nothing matches", false, "kiwi", ListScaffold::State::empty, "1 - 0 of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets both values, so nothing is carried over from the one before on the shared
        // screen.
        holder.loading = c.loading;
        holder.search = c.search;
        screen.notify();
        EXPECT_EQ(screen.scaffold->state(), c.state);
        EXPECT_EQ(screen.scaffold->countLabel()->text(), c.footer);
    }
    EXPECT_EQ(screen.scaffold->emptyLabel()->text(), QStringLiteral("No fruits found"));
}

TEST(ListScaffold, AddIsShownWithTheRightAndAskedAgainOnPress)
{
    ToastOverlay toasts;
    FruitHolder holder = fruits();
    FruitScreen screen(holder);
    QSignalSpy added(screen.scaffold, &ListScaffold::addRequested);
    EXPECT_TRUE(screen.scaffold->addButton()->isVisible());
    QTest::mouseClick(screen.scaffold->addButton(), Qt::LeftButton);
    EXPECT_EQ(added.count(), 1);

    // No notify() follows, so the button is still visible and can be pressed. The press itself has
    // to ask again: it sends no second signal, shows the refusal and hides the button.
    screen.mayAdd = false; // taken away while the page is shown
    QTest::mouseClick(screen.scaffold->addButton(), Qt::LeftButton);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(ToastOverlay::last(),
              AppNotifier::identity(AppNotifType::error, QStringLiteral("You don't have permission to add fruits.")));
    EXPECT_FALSE(screen.scaffold->addButton()->isVisible());

    // A second screen on the same holder covers the plain case, where the button goes at a refresh
    // without being pressed.
    FruitScreen without(holder);
    without.mayAdd = false;
    without.notify();
    EXPECT_FALSE(without.scaffold->addButton()->isVisible());
}

TEST(ListScaffold, SyncTellsWhatTheHolderSent)
{
    struct Case
    {
        const char* name;
        SyncOutcome outcome;
        AppNotifType kind;
        QString text;
    };
    // The four texts differ, so the toasts aren't repeats of each other and the clock can stand
    // still through the loop.
    const std::vector<Case> cases = {
        {"everything sent", SyncOutcome::sent(0), AppNotifType::success, "Sync completed"},
        {"offline", SyncOutcome::notSent(), AppNotifType::warning, "Offline: changes stay pending"},
        {"some left", SyncOutcome::sent(3), AppNotifType::warning, "Sync finished: 3 still pending"},
        {"another push runs", SyncOutcome::alreadyRunning(), AppNotifType::info, "Sync already in progress"},
    };
    ToastOverlay toasts;
    FruitHolder holder = fruits();
    FruitScreen screen(holder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncNotice::of(c.outcome).kind, c.kind);
        EXPECT_EQ(SyncNotice::of(c.outcome).text, c.text);
        // Complete means that nothing is left: sent(0) is, while sent(3), notSent() and
        // alreadyRunning() are not.
        EXPECT_EQ(c.outcome.complete(), c.kind == AppNotifType::success);
        screen.syncAnswer = c.outcome;
        QTest::mouseClick(screen.scaffold->syncButton(), Qt::LeftButton);
        // Runs the event loop until the toast arrives; the assertion stops the test here if it
        // doesn't.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ToastOverlay::last() == AppNotifier::identity(c.kind, c.text); }));
        EXPECT_TRUE(screen.scaffold->syncButton()->isEnabled());
    }

    // A sync that fails sent nothing anyone knows of: never "Sync completed".
    screen.syncAnswer = SyncOutcome::sent(0);
    // The answer set above is full success, so the warning expected below has to come from the
    // exception.
    screen.syncThrows = true;
    // The same offline toast was already shown by the second case. Within the repeat window it
    // would not show again, and last() would stay at "Sync already in progress".
    toasts.nextMoment();
    QTest::mouseClick(screen.scaffold->syncButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ToastOverlay::last() ==
               AppNotifier::identity(AppNotifType::warning, QStringLiteral("Offline: changes stay pending"));
    }));
    EXPECT_TRUE(screen.scaffold->syncButton()->isEnabled());
}

TEST(ListScaffold, ARowActionClickReachesTheScreenWithItsRow)
{
    FruitHolder holder = fruits();
    FruitScreen screen(holder);
    // The cell rectangles used below depend on the layout, so the window has to be shown first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.frame));
    QSignalSpy triggered(screen.actions, &RowActionDelegate::triggered);
    QWidget* viewport = screen.scaffold->table()->viewport();

    // Row 2 before row 1, and a different action on each, so that a mix-up of rows or keys shows
    // in the recorded arguments.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, screen.iconCentre(2, QStringLiteral("delete")));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, screen.iconCentre(1, QStringLiteral("edit")));
    ASSERT_EQ(triggered.count(), 2);
    EXPECT_EQ(triggered.at(0), QVariantList({QStringLiteral("delete"), 2}));
    EXPECT_EQ(triggered.at(1), QVariantList({QStringLiteral("edit"), 1}));

    // Between the icons, or left of them, nothing fires.
    const QRect cell = screen.scaffold->table()->visualRect(screen.model->index(0, 3));
    // Two pixels inside the cell's left edge: in the action column, but before its first icon.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
    EXPECT_EQ(triggered.count(), 2);

    // Without either right the cell shows the dash, which does nothing.
    screen.mayEdit = false;
    // The rights are read when the keys are asked for, so no notify() is needed before the next
    // checks.
    screen.mayDelete = false;
    EXPECT_EQ(screen.actions->keysOf(0), QStringList{RowActionDelegate::dash()});
    // An action that isn't offered has a null rectangle, so there is nowhere to click it.
    EXPECT_TRUE(screen.actions->iconRect(cell, 0, QStringLiteral("edit")).isNull());
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      screen.actions->iconRect(cell, 0, RowActionDelegate::dash()).center());
    EXPECT_EQ(triggered.count(), 2);
}

TEST(ListScaffold, TheTableReadsTheHoldersListWithoutACopyInWeightedColumns)
{
    FruitHolder holder = fruits();
    FruitScreen screen(holder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.frame));
    // Compares addresses, not contents: equal rows in a copied list would fail here.
    EXPECT_EQ(&screen.model->rows(), &holder.filtered);
    // Column 2 is the sync badge; row 3 is Mango, which is not synced, and row 0 is Apple, which
    // is.
    EXPECT_EQ(screen.model->index(3, 2).data().toString(), QStringLiteral("Pending"));
    EXPECT_EQ(screen.model->index(0, 2).data().toString(), QStringLiteral("Synced"));
    RowTableView* view = screen.scaffold->table();
    EXPECT_EQ(view->rowHeight(0), view->rowHeight(3));

    // Name 3, kind 2 and sync 2 share what the action column, as wide as its icons, leaves.
    int total = 0;
    for (int column = 0; column < 4; ++column)
        total += view->columnWidth(column);
    // The columns fill the viewport exactly, with neither a gap nor a sideways scroll.
    EXPECT_EQ(total, view->viewport()->width());
    // Multiplied crosswise to avoid a division: at 3 to 2, widths of 300 and 200 both give 600.
    // The tolerance of 3 allows for rounding to whole pixels, as 301 and 200 give 602 against 600.
    EXPECT_NEAR(view->columnWidth(0) * 2, view->columnWidth(1) * 3, 3);
    const QRect cell = view->visualRect(screen.model->index(0, 3));
    EXPECT_TRUE(cell.contains(screen.actions->iconRect(cell, 0, QStringLiteral("edit"))));
    EXPECT_TRUE(cell.contains(screen.actions->iconRect(cell, 0, QStringLiteral("delete"))));
    EXPECT_LT(view->columnWidth(3), view->columnWidth(1));
}

TEST(ThumbnailCache, DecodesAtThePaintedSizeAndLeavesThePlaceholderForWhatCannotBeRead)
{
    QTemporaryDir dir;
    // Wider than it is high, while the size asked for below is square, so the result shows whether
    // the cache keeps to the asked size.
    const QString picture = writeImage(dir.filePath(QStringLiteral("apple.png")), {300, 200});
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    // This file exists but holds no image data, whereas the next path names a file that is never
    // created. Both have to end as missing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString gone = dir.filePath(QStringLiteral("gone.png"));

    ThumbnailCache& cache = ThumbnailCache::instance();
    const QSize size(40, 40);
    // An empty path is answered at once, without a pending stage.
    EXPECT_EQ(cache.lookup({}, size).state, ThumbnailCache::State::missing);
    // Asks for the three paths before waiting, so that their loading can go on side by side.
    for (const QString& path : {picture, broken, gone})
        cache.lookup(path, size);
    // A lookup may answer "pending" at first, so it is repeated while the event loop runs until
    // each path has a final state.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return cache.lookup(picture, size).state != ThumbnailCache::State::pending &&
               cache.lookup(broken, size).state != ThumbnailCache::State::pending &&
               cache.lookup(gone, size).state != ThumbnailCache::State::pending;
    }));
    const ThumbnailCache::Lookup ready = cache.lookup(picture, size);
    EXPECT_EQ(ready.state, ThumbnailCache::State::ready);
    EXPECT_EQ(ready.image.size(), size);
    EXPECT_EQ(cache.lookup(broken, size).state, ThumbnailCache::State::missing);
    EXPECT_EQ(cache.lookup(gone, size).state, ThumbnailCache::State::missing);

    // In a table: the row with a readable picture shows it, the others the placeholder.
    FruitHolder holder = fruits();
    holder.all[0].picture = picture;
    holder.all[1].picture = broken;
    FruitScreen screen(holder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.frame));
    auto* delegate = qobject_cast<ThumbnailDelegate*>(screen.scaffold->table()->itemDelegateForColumn(0));
    // The cast gives null for any other type of delegate, and the checks below would then
    // dereference it.
    ASSERT_NE(delegate, nullptr);
    const auto cell = [&](int row) { return screen.scaffold->table()->visualRect(screen.model->index(row, 0)); };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Paints at once instead of queueing an update, so each round of the wait goes through the
        // delegate again. The placeholder may be shown until the picture has been decoded for this
        // cell.
        screen.scaffold->table()->viewport()->repaint();
        return !delegate->showsPlaceholder(screen.model->index(0, 0), cell(0));
    }));
    EXPECT_TRUE(delegate->showsPlaceholder(screen.model->index(1, 0), cell(1)));
    // Row 2 has no path at all, unlike row 1, whose file can't be read; both look the same to the
    // user.
    EXPECT_TRUE(delegate->showsPlaceholder(screen.model->index(2, 0), cell(2)));
}

TEST(ConfirmDialog, OnlyDeleteAnswersYes)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QWidget window;
    window.resize(800, 600);
    window.show();
    struct Case
    {
        const char* name;
        std::function<void(ConfirmDialog*)> answer;
        bool confirmed;
    };
    // Five ways to end the dialog, of which the first alone may answer true. The "barrier" click
    // lands at (3, 3) on the dialog widget itself, not on one of its buttons.
    const std::vector<Case> cases = {
        {"Delete", [](ConfirmDialog* dialog) { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); }, true},
        {"Cancel", [](ConfirmDialog* dialog) { QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton); }, false},
        {"Escape", [](ConfirmDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, false},
        {"closed", [](ConfirmDialog* dialog) { dialog->close(); }, false},
        {"barrier", [](ConfirmDialog* dialog) { QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty until the dialog has answered, which keeps "not answered yet" apart from the
        // answer false.
        std::optional<bool> answer;
        // The lambda is a temporary and is gone after this statement, while the coroutine waits on
        // for the answer. So it captures nothing: the pointers are passed as parameters, which are
        // copied into the coroutine's own frame. It runs up to its co_await before the call
        // returns, so the dialog can be looked up right after.
        [](QWidget* parent, std::optional<bool>* answer) -> QCoro::Task<void> {
            *answer = co_await ConfirmDialog::ask(parent, QStringLiteral("Delete Fruit"),
                                                  QStringLiteral("Are you sure you want to delete this fruit?"));
        }(&window, &answer);
        auto* dialog = window.findChild<ConfirmDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Delete"));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Delete Fruit"));
        // Compared as a std::string, because == on two char pointers compares addresses rather
        // than text.
        if (std::string(c.name) == "Delete")
            saveScreenshot(dialog, QStringLiteral("kit_confirm_dialog"));
        c.answer(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.confirmed);
        // Carries out the pending deleteLater() calls now. Otherwise the old dialog could still be
        // a child of the window, and the next round's findChild() might return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<ConfirmDialog*>(), nullptr);
    }
}

TEST(ListScaffold, Screenshots)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QTemporaryDir dir;
    const QString picture = writeImage(dir.filePath(QStringLiteral("apple.png")), {120, 120});
    for (const QSize& size : {QSize(1440, 1024), QSize(800, 600)}) {
        // Set before the screen is built, so that its widgets are made at the scale of this window
        // size.
        Scaler::instance().setWindowSize(size);
        FruitHolder holder = fruits();
        holder.all[0].picture = picture;
        FruitScreen screen(holder);
        // Leaves the delete icon as the one action, so the picture shows a row with a single
        // right.
        screen.mayEdit = false;
        screen.frame.resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.frame));
        auto* delegate = qobject_cast<ThumbnailDelegate*>(screen.scaffold->table()->itemDelegateForColumn(0));
        const QModelIndex first = screen.model->index(0, 0);
        // Waits for the thumbnail, so that the screenshot doesn't catch the placeholder.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !delegate->showsPlaceholder(first, screen.scaffold->table()->visualRect(first)); }));
        // Gives names such as "kit_list_table_1440x1024", so the two sizes don't overwrite each
        // other's pictures.
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        saveScreenshot(&screen.frame, QStringLiteral("kit_list_table") + suffix);
        holder.search = QStringLiteral("kiwi");
        screen.notify();
        saveScreenshot(&screen.frame, QStringLiteral("kit_list_empty") + suffix);
    }
    // The scaler outlives this test; left at 800 x 600 it would change the sizes in whichever test
    // runs next.
    Scaler::instance().setWindowSize({1440, 1024});
}
