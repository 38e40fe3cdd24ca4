/*
 * Puts a register screen together around a holder that has the records, the search text and the
 * status filter. The screen keeps no list of its own: user input changes the holder, its changed
 * signal leads to refresh(), and the table reads the filtered records again. Row actions go
 * through act(), which looks the row up in that same filtered list and opens the details, the
 * dialog or the deletion. Coroutines work on a pointer to the holder, since the screen may be gone
 * when a wait ends.
 */
#pragma once

#include "core/app_notifier.h"
#include "core/providers/app_context.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/customers/party_dialog.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/details_dialog.h"
#include "gui/widgets/held_table_model.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/table_badge.h"
#include "gui/widgets/thumbnail_delegate.h"

#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

// What tells the customers screen from the suppliers screen: texts, the rights module, the code
// prefix, the columns and how refusals show.
struct PartyScreenLook
{
    QString menuLabel;
    QString title;
    QString subtitle;
    QString addText;
    QString searchHint;
    QString emptyText;
    QString totalText; // followed by the number of loaded records
    // Put before the record's id: "CU" and id 7 show as "CU7".
    QString codePrefix;
    QString nameHeader;
    QString module;
    QString confirmTitle;
    QString confirmText;
    QString deletedText;
    QString placeholderIcon;
    // Affects the table alone; the details list the country either way.
    bool countryColumn = true;
    // A row's picture shows only when its file exists (else the placeholder).
    bool pictureMustExist = false;
    // refuse() shows a warning when true, an error when false; the list page gets the same flag
    // for its add button.
    bool refusalsWarn = true;
    QString addRefusal;
    QString editRefusal;
    QString deleteRefusal;
    // The dialogs' rules without their holder calls; the screen adds those.
    PartyDialog::Rules addRules;
    PartyDialog::Rules editRules;
};

// The register screen over a party holder (`Holder` is the customer or supplier holder): the side
// menu and header around the kit's list page, the table of the holder's filtered records with view,
// edit and delete actions by the user's rights, and the opening sequence (load, push, load).
template <typename Holder, typename Record> class PartyScreen : public QWidget
{
public:
    // The build order matters: columns() stores m_actions in the table's last column, so the
    // delegate must exist before the model is made. The class has no Q_OBJECT, which moc does not
    // support on templates, so it connects lambdas and leaves signals to the holder and the
    // widgets.
    PartyScreen(AppContext& context, Holder& holder, PartyScreenLook look, QWidget* parent = nullptr)
        : QWidget(parent), m_holder(holder), m_users(context.users()), m_look(std::move(look))
    {
        auto* frame = new ManagementFrame;
        frame->setSideMenu(new SideMenu(m_look.menuLabel, m_users));
        frame->setHeader(new Header(context));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);

        ListScaffold::Setup setup;
        setup.title = m_look.title;
        setup.subtitle = m_look.subtitle;
        setup.addText = m_look.addText;
        // Passed as a call rather than a value, so the answer is the one at the time of asking.
        setup.mayAdd = [this] { return may(QStringLiteral("add")); };
        setup.addDenied = m_look.addRefusal;
        setup.addDeniedWarns = m_look.refusalsWarn;
        setup.sync = [this]() -> QCoro::Task<SyncOutcome> { return syncAndReload(); };
        setup.searchHint = m_look.searchHint;
        setup.emptyText = m_look.emptyText;
        setup.emptyIcon = QStringLiteral("people");
        setup.footer = ListScaffold::Footer::pagerOnly;
        // Counts the loaded records, not the filtered ones: 40 loaded and 3 matching still read
        // "Total Customers: 40".
        setup.total = [this] { return m_look.totalText + QString::number(m_holder.records().size()); };
        m_scaffold = new ListScaffold(setup);
        m_scaffold->setObjectName(QStringLiteral("partyList"));
        // The search text and the status filter live in the holder; the list page reads and writes
        // them through these calls.
        m_scaffold->bindSearch([this] { return m_holder.searchQuery(); },
                               [this](const QString& text) { m_holder.setSearchQuery(text); });
        m_scaffold->addFilter(
            QStringLiteral("statusFilter"),
            [] {
                return QStringList{QStringLiteral("All"), QStringLiteral("Active"), QStringLiteral("Inactive")};
            },
            [this] { return m_holder.selectedStatus(); },
            [this](const QString& status) { m_holder.setSelectedStatus(status); });

        // The keys are looked up at each call and are the same for each row, which is why
        // m_shownActions can be filled further down.
        m_actions = new RowActionDelegate(RowActionDelegate::recordActions(), [this](int) { return m_shownActions; });
        m_model = std::make_unique<HeldTableModel<Record>>(
            [this]() -> const QList<Record>& { return m_holder.filteredRecords(); }, columns());
        m_scaffold->setTable(m_model.get());
        frame->setPage(m_scaffold);

        // The rights as they were when the screen was built; each action asks again when used.
        m_shownActions = RowActionDelegate::recordKeys([this](const QString& action) { return may(action); });

        // The screen is the context object, so the connection ends with it while the holder lives
        // on.
        QObject::connect(&m_holder, &Holder::changed, this, [this] { refresh(); });
        QObject::connect(m_scaffold, &ListScaffold::addRequested, this, [this] { openDialog(std::nullopt); });
        QObject::connect(m_actions, &RowActionDelegate::triggered, this,
                         [this](const QString& key, int row) { act(key, row); });
        refresh();

        // The steps take the holder's address, not the screen. The first load brings in the
        // records without waiting for the push, and the second picks up what the push changed in
        // them; m_opened turns true last.
        Holder* target = &m_holder;
        bool* opened = &m_opened;
        OpeningSequence::afterFirstFrame(frame, {
                                                    [target] { return target->init(); },
                                                    [target] { return target->load(); },
                                                    [target]() -> QCoro::Task<void> {
                                                        auto syncing = target->sync();
                                                        co_await std::move(syncing);
                                                    },
                                                    [target] { return target->load(); },
                                                    [opened]() -> QCoro::Task<void> {
                                                        *opened = true;
                                                        co_return;
                                                    },
                                                });
    }

    // The opening sequence (load, push, load) has run to its end.
    bool isOpened() const { return m_opened; }

    ListScaffold* scaffold() const { return m_scaffold; }
    RowActionDelegate* actions() const { return m_actions; }
    HeldTableModel<Record>* model() const { return m_model.get(); }

    // The row actions, as a click on the row's icon runs them.
    void act(const QString& key, int row)
    {
        const QList<Record>& shown = m_holder.filteredRecords();
        // `row` counts in the filtered list; a click that arrives after the list has shrunk is
        // ignored.
        if (row < 0 || row >= shown.size())
            return;
        const Record record = shown.at(row);
        if (key == QStringLiteral("view"))
            showDetails(record);
        else if (key == QStringLiteral("edit"))
            openDialog(record);
        else if (key == QStringLiteral("delete"))
            remove(record.id.value_or(0));
    }

private:
    bool may(const QString& action) const { return m_users.hasPermission(m_look.module, action); }

    void refuse(const QString& text) const
    {
        if (m_look.refusalsWarn)
            AppNotifier::warning(text);
        else
            AppNotifier::error(text);
    }

    void refresh()
    {
        m_model->reload();
        m_scaffold->refresh(m_holder.isLoading());
    }

    // Serves the thumbnail and the details, so both fall back alike. An empty result means the
    // placeholder; with pictureMustExist off, the path is passed on without looking at the disk.
    QString pictureOf(const Record& record) const
    {
        const QString path = record.imagePath.value_or(QString());
        if (m_look.pictureMustExist && !path.isEmpty() && !QFileInfo::exists(path))
            return {};
        return path;
    }

    QList<TableColumn<Record>> columns() const
    {
        const QString prefix = m_look.codePrefix;
        TableColumn<Record> check{QString(), [](const Record&, int) -> QVariant { return QStringLiteral("☐"); }};
        check.stretch = 0;
        // A record without an id shows as 0, as in "CU0".
        TableColumn<Record> code{QStringLiteral("Code"), [prefix](const Record& record, int) -> QVariant {
                                     return prefix + QString::number(record.id.value_or(0));
                                 }};
        code.stretch = 12;
        TableColumn<Record> name{m_look.nameHeader,
                                 [](const Record& record, int) -> QVariant { return record.fullName(); }};
        name.stretch = 25;
        const QString icon = m_look.placeholderIcon;
        name.delegate = [icon](QObject* parent) {
            ThumbnailDelegate::Look look;
            look.round = true;
            look.placeholderIcon = icon;
            return new ThumbnailDelegate(look, parent);
        };
        // Runs through `this`, so the model must not outlive the screen, which owns it.
        name.detail = [this](const Record& record) -> QVariant { return pictureOf(record); };
        TableColumn<Record> email{QStringLiteral("Email"), [](const Record& record, int) -> QVariant {
                                      return record.email.value_or(QString());
                                  }};
        email.stretch = 25;
        TableColumn<Record> phone{QStringLiteral("Phone"),
                                  [](const Record& record, int) -> QVariant { return record.phone; }};
        phone.stretch = 18;
        TableColumn<Record> country{QStringLiteral("Country"),
                                    [](const Record& record, int) -> QVariant { return record.country; }};
        country.stretch = 15;
        QList<TableColumn<Record>> list{check, code, name, email, phone};
        if (m_look.countryColumn)
            list << country;
        list << TableBadge::column<Record>(QStringLiteral("Status"), 12, [](const Record& record) {
            return TableBadge::active(record.status);
        }) << TableBadge::column<Record>(QStringLiteral("Sync"), 12, [](const Record& record) {
            // Exactly 1 counts as synced; a record fresh from the dialog carries 0 and shows as
            // unsynced.
            return TableBadge::sync(record.isSynced == 1);
        }) << RowActionDelegate::column<Record>(m_actions);
        return list;
    }

    // Pushes, then loads again so the sync badges show the result. The outcome is returned after
    // the reload, and also when the screen closed during the push, in which case the reload is
    // left out.
    QCoro::Task<SyncOutcome> syncAndReload()
    {
        QPointer<QWidget> self(this);
        Holder* target = &m_holder;
        auto syncing = target->sync();
        const SyncOutcome outcome = co_await std::move(syncing);
        if (self) {
            auto reloading = target->load();
            co_await std::move(reloading);
        }
        co_return outcome;
    }

    void showDetails(const Record& record)
    {
        DetailsDialog::Content content;
        content.title = record.fullName();
        content.picturePath = pictureOf(record);
        content.placeholderIcon = m_look.placeholderIcon;
        content.badges = {TableBadge::active(record.status)};
        content.rows = {
            {QStringLiteral("Email:"), record.email.value_or(QString())},
            {QStringLiteral("Phone:"), record.phone},
            {QStringLiteral("Address:"), record.address},
            {QStringLiteral("City:"), record.city},
            {QStringLiteral("State:"), record.state},
            {QStringLiteral("Country:"), record.country},
            {QStringLiteral("Postal Code:"), record.postalCode},
        };
        DetailsDialog::present(this, content);
    }

    // An empty `editing` means adding; it decides the right asked for, the refusal text, the rules
    // and the call that stores. The rights are asked here although the icons were drawn by them,
    // because they may have changed since.
    void openDialog(std::optional<Record> editing)
    {
        if (!may(editing ? QStringLiteral("edit") : QStringLiteral("add"))) {
            refuse(editing ? m_look.editRefusal : m_look.addRefusal);
            return;
        }
        PartyDialog::Rules rules = editing ? m_look.editRules : m_look.addRules;
        // The save runs inside the dialog's coroutine and may end after the screen is gone, so the
        // functions capture the holder.
        Holder* target = &m_holder;
        rules.emailExists = [target](QString email) { return target->emailExists(std::move(email)); };
        const bool editingRecord = editing.has_value();
        // Turns the holder's two result styles into the dialog's one: update gives a yes or no,
        // add gives the new id or none. No text means saved; a failure gives the holder's error,
        // or "Save failed" when it has none.
        rules.save = [target, editingRecord](PartyRecord made) -> QCoro::Task<std::optional<QString>> {
            Record record;
            // The dialog knows just the common base, so its fields are copied into that part of
            // the holder's record type, which must derive from PartyRecord.
            static_cast<PartyRecord&>(record) = made;
            bool saved = false;
            if (editingRecord) {
                auto updating = target->update(record);
                saved = co_await std::move(updating);
            } else {
                auto adding = target->add(record);
                const std::optional<qint64> id = co_await std::move(adding);
                saved = id.has_value();
            }
            if (saved)
                co_return std::nullopt;
            co_return target->error().value_or(QStringLiteral("Save failed"));
        };
        std::optional<PartyRecord> start;
        if (editing)
            start = static_cast<const PartyRecord&>(*editing);
        PartyDialog::present(this, std::move(rules), std::move(start));
    }

    // Asks for the right, then for confirmation, then deletes. The id is taken by value, so a
    // reload behind the question cannot change which record goes.
    QCoro::Task<void> remove(qint64 id)
    {
        if (!may(QStringLiteral("delete"))) {
            refuse(m_look.deleteRefusal);
            co_return;
        }
        QPointer<QWidget> self(this);
        Holder* target = &m_holder;
        // Copied before the waits, since m_look goes with the screen while the toast is still due.
        const QString deleted = m_look.deletedText;
        const bool confirmed = co_await ConfirmDialog::ask(this, m_look.confirmTitle, m_look.confirmText);
        // A screen closed during the question cancels the deletion. Past this point nothing of the
        // screen is used, so a deletion under way still reports its result.
        if (!confirmed || !self)
            co_return;
        auto deleting = target->remove(id);
        if (co_await std::move(deleting))
            AppNotifier::success(deleted);
        else
            AppNotifier::error(target->error().value_or(QStringLiteral("Delete failed")));
    }

    // Not owned: the holder and the users must outlive the screen.
    Holder& m_holder;
    UserProvider& m_users;
    PartyScreenLook m_look;
    ListScaffold* m_scaffold = nullptr;
    RowActionDelegate* m_actions = nullptr;
    std::unique_ptr<HeldTableModel<Record>> m_model;
    QStringList m_shownActions;
    // Set through a pointer by the last step of the opening sequence.
    bool m_opened = false;
};
