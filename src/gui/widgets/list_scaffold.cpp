/*
 * Builds a list page: a title row with buttons, optional bands, and a card holding search,
 * filters, a stack of pages and a footer. The constructor makes the fixed parts from the setup and
 * shows the empty page; bands, filters, the search binding and the table are added afterwards. The
 * filter values stay with their holder: the page reads them through callbacks and reports the
 * user's choices through `apply`. `refresh()` then picks the page to show and brings the footer,
 * filters and add button up to date.
 */
#include "gui/widgets/list_scaffold.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_table_model.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/spinner.h"
#include "gui/widgets/sync_notice.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

QPushButton* titleButton(const QString& text, const QString& icon, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setIcon(Icons::icon(icon, QColor(palette::white)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A pager's part: a chevron, or the page badge "1". It only shows.
QLabel* pagerPart(const QString& icon)
{
    return iconLabel(icon, 20, palette::blueGrey);
}

QLabel* pageBadge()
{
    QLabel* badge = chip(QStringLiteral("1"), 12, palette::white, QColor(palette::accent));
    badge->setObjectName(QStringLiteral("pageBadge"));
    return badge;
}

} // namespace

// The setup is moved into `m_setup` first, so the body reads the member. The add and sync buttons
// and the footer's labels are built only when the setup asks for them, so later code checks before
// using them.
ListScaffold::ListScaffold(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
{
    auto* column = m_column = new QVBoxLayout(this);
    column->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    column->setSpacing(Scaler::h(18));

    auto* trailing = new QWidget;
    m_titleButtons = new QHBoxLayout(trailing);
    m_titleButtons->setContentsMargins(0, 0, 0, 0);
    m_titleButtons->setSpacing(Scaler::w(10));
    if (!m_setup.addText.isEmpty()) {
        m_add = titleButton(m_setup.addText, QStringLiteral("add"), QStringLiteral("addButton"));
        // Without `mayAdd` the button is shown. That test comes first because calling an empty
        // `std::function` throws.
        m_add->setVisible(!m_setup.mayAdd || m_setup.mayAdd());
        m_titleButtons->addWidget(m_add);
        connect(m_add, &QPushButton::clicked, this, &ListScaffold::pressAdd);
    }
    if (m_setup.sync) {
        m_sync = titleButton(QStringLiteral("Sync"), QStringLiteral("sync"), QStringLiteral("syncButton"));
        m_titleButtons->addWidget(m_sync);
        // The task is dropped here; the coroutine carries on without it.
        connect(m_sync, &QPushButton::clicked, this, [this] { runSync(); });
    }
    column->addWidget(ManagementFrame::titleRow(m_setup.title, m_setup.subtitle, trailing));

    QFrame* card = whiteCard(m_setup.title);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(14));
    inside->setSpacing(Scaler::h(14));
    if (!m_setup.sectionTitle.isEmpty()) {
        QLabel* heading = textLabel(m_setup.sectionTitle, 18, QFont::Bold, palette::darkTeal);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        inside->addWidget(heading);
    }

    m_controls = new QHBoxLayout;
    m_controls->setSpacing(Scaler::w(12));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(m_setup.searchHint);
    m_search->addAction(Icons::icon(QStringLiteral("search"), QColor(palette::blueGrey)), QLineEdit::LeadingPosition);
    m_search->setMaximumWidth(Scaler::w(360));
    m_search->setMinimumWidth(Scaler::w(200));
    m_search->setVisible(!m_setup.searchHint.isEmpty());
    m_controls->addWidget(m_search, 1);
    m_controls->addStretch(1);
    inside->addLayout(m_controls);

    m_content = new QStackedWidget;
    m_loadingView = new QWidget;
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* spinner = new Spinner;
    spinner->setObjectName(QStringLiteral("listSpinner"));
    spinner->setColor(QColor(palette::accent));
    loading->addStretch(1);
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    m_emptyView = new QWidget;
    auto* empty = new QVBoxLayout(m_emptyView);
    empty->addStretch(1);
    if (!m_setup.emptyIcon.isEmpty())
        empty->addWidget(iconLabel(m_setup.emptyIcon, 48, palette::grey), 0, Qt::AlignCenter);
    m_emptyText = emptyText(m_setup.emptyText, 15);
    empty->addWidget(m_emptyText, 0, Qt::AlignCenter);
    empty->addStretch(1);
    m_loadingView->setMinimumHeight(Scaler::h(200));
    m_emptyView->setMinimumHeight(Scaler::h(200));
    m_content->addWidget(m_loadingView);
    m_content->addWidget(m_emptyView);
    inside->addWidget(m_content);

    if (m_setup.footer != Footer::none)
        inside->addWidget(buildFooter());
    column->addWidget(card);
    column->addStretch(1);
    // There is no table yet, so this shows the empty page and fills the footer's texts. It also
    // means `total`, when given, is called during construction and must work by then.
    refresh(false);
}

// The chevrons and page badge belong to each footer built here; the rows-per-page box and the
// count come only with `countAndPager`, and the total only when the setup has a function for it.
// The total and count labels start empty and get their text in `refresh()`.
QWidget* ListScaffold::buildFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("listFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scaler::w(8));
    if (m_setup.total) {
        m_total = textLabel({}, 13, QFont::Normal, palette::blueGrey);
        m_total->setObjectName(QStringLiteral("footerTotal"));
        row->addWidget(m_total);
    }
    if (m_setup.footer == Footer::countAndPager) {
        row->addWidget(textLabel(m_setup.rowsPerPageText, 13, QFont::Normal, palette::blueGrey));
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("rowsPerPage"));
        box->setStyleSheet(QStringLiteral("QFrame#rowsPerPage { border: 1px solid %1; border-radius: %2px; }")
                               .arg(palette::css(palette::paleTeal))
                               .arg(Scaler::w(6)));
        auto* inBox = new QHBoxLayout(box);
        inBox->setContentsMargins(Scaler::w(8), Scaler::h(2), Scaler::w(4), Scaler::h(2));
        inBox->addWidget(textLabel(QStringLiteral("10"), 13, QFont::Normal, palette::darkTeal));
        inBox->addWidget(pagerPart(QStringLiteral("arrow_drop_down")));
        row->addWidget(box);
        if (!m_setup.entriesText.isEmpty())
            row->addWidget(textLabel(m_setup.entriesText, 13, QFont::Normal, palette::blueGrey));
    }
    row->addStretch(1);
    if (m_setup.footer == Footer::countAndPager) {
        m_count = textLabel({}, 13, QFont::Normal, palette::blueGrey);
        m_count->setObjectName(QStringLiteral("footerCount"));
        row->addWidget(m_count);
    }
    row->addWidget(pagerPart(QStringLiteral("chevron_left")));
    row->addWidget(pageBadge());
    row->addWidget(pagerPart(QStringLiteral("chevron_right")));
    return footer;
}

// Inserted at index 0, so the button added last stands leftmost and the add and sync buttons stay
// at the right end.
void ListScaffold::addTitleButton(QWidget* button)
{
    m_titleButtons->insertWidget(0, button);
}

void ListScaffold::addBand(QWidget* band)
{
    // After the title row and the bands before it.
    m_column->insertWidget(1 + m_bands++, band);
}

// `held` is read once and not kept, so a later change on the holder's side does not reach the
// field. `textEdited` fires for the user's edits and not for `setText()`, so filling the field
// does not call `apply`. Either function may be empty.
void ListScaffold::bindSearch(std::function<QString()> held, std::function<void(const QString&)> apply)
{
    // The field opens on what the holder filters by, so the list never hides rows for a text the
    // user cannot see.
    m_search->setText(held ? held() : QString());
    connect(m_search, &QLineEdit::textEdited, this, [apply = std::move(apply)](const QString& text) {
        if (apply)
            apply(text);
    });
}

// `entries`, `held` and `apply` must be callable: the first two run here and on each refresh, the
// last on each choice, all without a check. Only `labeller` may be empty. What was last shown is
// kept with the filter so that `refresh()` can tell whether anything changed.
ChoiceMenu* ListScaffold::addFilter(const QString& name, std::function<QStringList()> entries,
                                    std::function<QString()> held, std::function<void(const QString&)> apply,
                                    std::function<QString(const QString&)> labeller)
{
    auto* menu = new ChoiceMenu;
    menu->setObjectName(name);
    menu->setMinimumWidth(Scaler::w(150));
    if (labeller)
        menu->setLabeller(std::move(labeller));
    QStringList shownEntries = entries();
    QString shownHeld = held();
    menu->showChoices(shownEntries, shownHeld);
    connect(menu, &ChoiceMenu::chosen, this, [apply = std::move(apply)](const QString& value) { apply(value); });
    m_filters.append({menu, std::move(entries), std::move(held), std::move(shownEntries), std::move(shownHeld)});
    m_controls->addWidget(menu);
    return menu;
}

// The refresh repeats the last loading state, so a table set while the list is loading stays
// behind the spinner.
RowTableView* ListScaffold::setTable(RowTableModel* model)
{
    m_model = model;
    m_table = new RowTableView(model);
    m_table->setObjectName(QStringLiteral("listTable"));
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setMouseTracking(true);
    m_content->addWidget(m_table);
    refresh(m_loading);
    return m_table;
}

QList<ChoiceMenu*> ListScaffold::filters() const
{
    QList<ChoiceMenu*> menus;
    for (const Filter& filter : m_filters)
        menus << filter.menu;
    return menus;
}

int ListScaffold::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

// Derived from the page in front and not stored separately; a page that is neither the loading nor
// the empty one counts as the table.
ListScaffold::State ListScaffold::state() const
{
    if (m_content->currentWidget() == m_loadingView)
        return State::loading;
    return m_content->currentWidget() == m_emptyView ? State::empty : State::table;
}

// Loading wins over the row count, so the spinner also covers a table that has rows. Nothing here
// listens to the model, so this has to be called after its rows change.
void ListScaffold::refresh(bool loading)
{
    m_loading = loading;
    const int rows = rowCount();
    if (loading)
        m_content->setCurrentWidget(m_loadingView);
    else if (rows == 0 || !m_table)
        m_content->setCurrentWidget(m_emptyView);
    else
        m_content->setCurrentWidget(m_table);
    // The stack is as tall as the page it shows, not as its tallest page.
    for (int index = 0; index < m_content->count(); ++index) {
        QWidget* page = m_content->widget(index);
        page->setSizePolicy(QSizePolicy::Preferred,
                            page == m_content->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_content->updateGeometry();
    // `arg()` fills both places with the same number: 42 rows give "1 - 42 of 42".
    if (m_count)
        m_count->setText(QStringLiteral("1 - %1 of %1").arg(rows));
    if (m_total)
        m_total->setText(m_setup.total());
    for (Filter& filter : m_filters) {
        QStringList entries = filter.entries();
        QString held = filter.held();
        // An unchanged menu is left alone. Its own value is compared as well, so a choice the
        // holder did not adopt leads to the held value being shown again.
        if (entries == filter.shownEntries && held == filter.shownHeld && filter.menu->value() == held)
            continue;
        filter.menu->showChoices(entries, held);
        filter.shownEntries = std::move(entries);
        filter.shownHeld = std::move(held);
    }
    if (m_add)
        m_add->setVisible(!m_setup.mayAdd || m_setup.mayAdd());
}

// The right is asked for again at the press, because the button's visibility dates from the last
// refresh. A denial shows the setup's message, if there is one, and emits nothing; otherwise the
// adding itself is left to whoever handles `addRequested`.
void ListScaffold::pressAdd()
{
    if (m_setup.mayAdd && !m_setup.mayAdd()) {
        // The right was taken away since the page was drawn.
        if (!m_setup.addDenied.isEmpty() && m_setup.addDeniedWarns)
            AppNotifier::warning(m_setup.addDenied);
        else if (!m_setup.addDenied.isEmpty())
            AppNotifier::error(m_setup.addDenied);
        m_add->hide();
        return;
    }
    Q_EMIT addRequested();
}

QCoro::Task<void> ListScaffold::runSync()
{
    // The disabled button doubles as the busy flag, so a second call during a sync returns at
    // once.
    if (!m_setup.sync || !m_sync->isEnabled())
        co_return;
    QPointer<ListScaffold> self(this);
    m_sync->setEnabled(false);
    // Remains the outcome when the sync throws, so the notice below still has something to show.
    SyncOutcome outcome = SyncOutcome::notSent();
    try {
        outcome = co_await m_setup.sync();
    } catch (const std::exception& error) {
        // Nothing is known to have reached the service: the rows stay pending, and the button says so.
        qCWarning(lcUi).noquote() << "⚠️ Sync failed:" << error.what();
    }
    // The notice needs nothing from the page and appears even if the page was deleted during the
    // await; only the button has to wait for the check of `self`.
    SyncNotice::show(outcome);
    if (self)
        m_sync->setEnabled(true);
}
