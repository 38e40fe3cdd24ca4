#pragma once

#include "core/sync/sync_outcome.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class ChoiceMenu;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RowTableModel;
class RowTableView;

// The page of a management list: a title row (title over subtitle, and at the right the screen's
// own buttons, Add and Sync), then a white card with the search field and the filter drop-downs,
// the content (a spinner while loading, the empty view, or the table) and the footer (the count and
// a pager that only shows; the table always lists every row).
//
// It holds no rows and no filter of its own: the search field and the drop-downs write to the
// holder and show what it holds, and the screen calls `refresh` whenever the holder notifies.
class ListScaffold : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, empty, table };
    // The footer of products-like lists ("Row Per Page", the count and the pager) or the pager alone.
    enum class Footer { countAndPager, pagerOnly, none };

    struct Setup
    {
        QString title;
        QString subtitle;
        // The Add button's text; empty: no Add button.
        QString addText;
        // The add right, asked each time the page refreshes (to show the button) and again on press.
        std::function<bool()> mayAdd;
        // Shown as a toast (an error, or a warning with `addDeniedWarns`) when Add is pressed
        // without the right; empty shows nothing.
        QString addDenied;
        bool addDeniedWarns = false;
        // The holder's sync (its push, then its reload); none: no Sync button.
        std::function<QCoro::Task<SyncOutcome>()> sync;
        // Empty: the list has no search field.
        QString searchHint = QStringLiteral("Search");
        // A heading at the top of the card; empty: none.
        QString sectionTitle;
        QString emptyText;
        QString emptyIcon;
        Footer footer = Footer::countAndPager;
        // The footer's words before and after the rows-per-page box (none after when empty).
        QString rowsPerPageText = QStringLiteral("Row Per Page");
        QString entriesText;
        // The footer's text at the left ("Total …: n"), read at each refresh; none shows nothing.
        std::function<QString()> total;
    };

    explicit ListScaffold(Setup setup, QWidget* parent = nullptr);

    // A button of the screen's own in the title row, before Add and Sync.
    void addTitleButton(QWidget* button);
    // A band of the screen's own (tabs, say) between the title row and the card, after earlier ones.
    void addBand(QWidget* band);
    // The search field writes every change to `apply` and shows the holder's `held` text now.
    void bindSearch(std::function<QString()> held, std::function<void(const QString&)> apply);
    // A drop-down over a holder value, after the earlier ones at the right of the search field.
    ChoiceMenu* addFilter(const QString& name, std::function<QStringList()> entries, std::function<QString()> held,
                          std::function<void(const QString&)> apply,
                          std::function<QString(const QString&)> labeller = {});
    // The table of the list (the model stays the caller's; the view is the scaffold's).
    RowTableView* setTable(RowTableModel* model);

    // Reads the holder again: the state (`loading`, else empty or table by the model's rows), the
    // footer, the filters' entries and values, and the add right.
    void refresh(bool loading);

    // Runs the holder's sync and reports its outcome; the Sync button runs this.
    QCoro::Task<void> runSync();

    State state() const;
    QLineEdit* searchField() const { return m_search; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* syncButton() const { return m_sync; }
    RowTableView* table() const { return m_table; }
    QLabel* countLabel() const { return m_count; }
    QLabel* totalLabel() const { return m_total; }
    QLabel* emptyLabel() const { return m_emptyText; }
    QList<ChoiceMenu*> filters() const;

Q_SIGNALS:
    // Add was pressed by a user with the add right.
    void addRequested();

private:
    struct Filter
    {
        ChoiceMenu* menu;
        std::function<QStringList()> entries;
        std::function<QString()> held;
        // What the menu shows now: refilling it with the same is skipped.
        QStringList shownEntries;
        QString shownHeld;
    };

    QWidget* buildFooter();
    void pressAdd();
    int rowCount() const;

    Setup m_setup;
    QHBoxLayout* m_titleButtons = nullptr;
    QHBoxLayout* m_controls = nullptr;
    QVBoxLayout* m_column = nullptr;
    int m_bands = 0;
    QPushButton* m_add = nullptr;
    QPushButton* m_sync = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_emptyView = nullptr;
    QLabel* m_emptyText = nullptr;
    RowTableView* m_table = nullptr;
    RowTableModel* m_model = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_total = nullptr;
    QList<Filter> m_filters;
    bool m_loading = false;
};
