/*
 * Shows one report, described by a ReportScreenConfig, as summary cards, filters and a sortable
 * table with export buttons. Clicks and typing go to the shared ReportsProvider, whose `changed`
 * signal runs refresh(), and that one method copies the provider's state into the widgets. A
 * picked date range is the exception: it waits in m_pending until generate() applies it. The
 * page's widgets are built anew when the scale changes, while the model, the frame and m_pending
 * belong to the screen and stay. Loads and exports are coroutines that may outlast the screen, so
 * they check a QPointer before showing a toast.
 */
#include "gui/dashboard_screen/reports/report_screen.h"

#include "core/app_notifier.h"
#include "core/providers/app_context.h"
#include "core/providers/report_table.h"
#include "core/providers/reports_provider.h"
#include "gui/dashboard_screen/dashboard_parts.h"
#include "gui/dashboard_screen/reports/report_header_view.h"
#include "gui/dashboard_screen/reports/report_table_model.h"
#include "gui/dashboard_screen/reports/report_export.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/date_range_filter.h"
#include "gui/widgets/date_range_picker_dialog.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_table_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kGenerated = QStringLiteral("Report generated for the selected range.");
const QString kNoRecords = QStringLiteral("No records to export.");
// A long report scrolls inside its table from this many rows on.
constexpr int kVisibleRows = 12;
constexpr QRgb kPdfRed = 0xFFD32F2F;
constexpr QRgb kCsvGreen = 0xFF2E7D32;
constexpr QRgb kPrintGrey = 0xFF424242;

// The small square button face of refresh, PDF, CSV and Print: an icon on white with a thin border.
QPushButton* iconButton(const QString& icon, QRgb colour, const QString& name, const QString& tip)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(Icons::icon(icon, QColor(colour)));
    button->setIconSize(QSize(Scaler::w(20), Scaler::w(20)));
    button->setFixedSize(Scaler::w(40), Scaler::w(40));
    // The rules select by object name, so `name` must be the one set on the button above; with
    // another name they would match nothing.
    button->setStyleSheet(
        QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 0px; }"
                       "QPushButton#%1:hover { border-color: %4; }")
            .arg(name, palette::css(palette::white), palette::css(palette::paleTeal), palette::css(palette::accent)));
    return button;
}

// A caption over a control, as the date filter shows its own.
QWidget* captioned(const QString& caption, QWidget* control)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Scaler::h(8));
    QLabel* label = textLabel(caption, 14, QFont::DemiBold, palette::darkTeal);
    label->setObjectName(QStringLiteral("filterCaption"));
    column->addWidget(label);
    column->addWidget(control);
    return box;
}

QWidget* statCard(const ReportScreenConfig::Card& card, const ReportsProvider& reports)
{
    QFrame* frame = whiteCard(card.label);
    frame->setMinimumWidth(Scaler::w(120));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(Scaler::w(18), Scaler::h(16), Scaler::w(18), Scaler::h(16));
    column->setSpacing(Scaler::h(10));
    auto* top = new QHBoxLayout;
    top->setSpacing(Scaler::w(8));
    // A card may compute its icon colour from the provider's current figures; without that
    // callback the fixed accent is used.
    const QRgb iconColour = card.iconColour ? card.iconColour(reports) : card.accent;
    QLabel* icon = iconLabel(card.icon, 20, iconColour, 16);
    icon->setObjectName(QStringLiteral("statIcon"));
    // QColor::name() leaves out the alpha, so a colour of 0xFFD32F2F would be kept here as
    // "#d32f2f".
    icon->setProperty("iconColour", QColor(iconColour).name());
    top->addWidget(icon);
    ElidedLabel* label = elidedLabel(card.label, 13, QFont::Normal, palette::blueGrey);
    label->setObjectName(QStringLiteral("statLabel"));
    top->addWidget(label, 1);
    column->addLayout(top);
    ElidedLabel* value = elidedLabel(card.value(reports), 22, QFont::Bold, palette::darkTeal);
    // cardValues() finds the figure by this object name, so the two must change together.
    value->setObjectName(QStringLiteral("statValue"));
    column->addWidget(value);
    return frame;
}

// Rebuilds the provider's own range type as the DateRange that the date filter takes.
DateRange asRange(const ReportsProvider::DateRange& range)
{
    return {range.start, range.end};
}

} // namespace

ReportScreen::ReportScreen(ReportScreenConfig config, AppContext& context, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_context(context)
{
    // The object name is the screen name with its first letter in lower case, so "SalesReport"
    // would become "salesReport". An empty name is left alone because it has no first character to
    // read.
    QString name = m_config.screenName;
    if (!name.isEmpty())
        name[0] = name.at(0).toLower();
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The model and the frame must exist before buildPage() runs: the table is created on the
    // model and the page is placed in the frame. The model is a child of the screen, not of the
    // page, so it outlives a rebuild.
    m_model = new ReportTableModel(reports(), m_config, this);
    m_frame = new ManagementFrame(this);
    m_frame->setSideMenu(new SideMenu(m_config.title, m_context.users()));
    m_frame->setHeader(new Header(m_context));
    // Every opening reads the lists again; the screen shows what the provider holds until then.
    m_frame->onFirstFrame([this] { load(); });
    layout->addWidget(m_frame);

    connect(&reports(), &ReportsProvider::changed, this, &ReportScreen::refresh);
    // Sizes and fonts are read from Scaler once, while the widgets are built, so a new scale needs
    // a whole new page and not just a repaint.
    connect(&Scaler::instance(), &Scaler::changed, this, &ReportScreen::buildPage);
    buildPage();
}

ReportsProvider& ReportScreen::reports() const
{
    return m_context.reports();
}

SideMenu* ReportScreen::sideMenu() const
{
    return qobject_cast<SideMenu*>(m_frame->sideMenu());
}

void ReportScreen::showEvent(QShowEvent* event)
{
    // The provider works first on the report in view, also when this screen is shown again.
    reports().setActiveReport(m_config.type);
    QWidget::showEvent(event);
}

void ReportScreen::load()
{
    reports().setActiveReport(m_config.type);
    auto loading = reports().loadAll();
    Q_UNUSED(loading);
}

// Runs at construction and again on each scale change, and points the widget members at the new
// page's widgets. Nothing typed or picked is kept in the widgets alone: the search and category
// come back from the provider and an unapplied range from m_pending. refresh() has to come last,
// since it writes to the cards row, the filters and the table card made here.
void ReportScreen::buildPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    const int gap = Scaler::h(20);
    column->setSpacing(gap);

    m_refresh = iconButton(QStringLiteral("refresh"), palette::darkTeal, QStringLiteral("refreshButton"),
                           QStringLiteral("Refresh"));
    connect(m_refresh, &QPushButton::clicked, this, &ReportScreen::load);
    column->addWidget(ManagementFrame::titleRow(m_config.title, m_config.breadcrumb, m_refresh));

    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("statsRow"));
    m_cardsRow = new QHBoxLayout(cards);
    m_cardsRow->setContentsMargins(0, 0, 0, 0);
    m_cardsRow->setSpacing(Scaler::w(16));
    column->addWidget(cards);
    column->addWidget(buildFilterCard());
    column->addWidget(buildTableCard());
    column->addStretch(1);

    m_frame->setPage(page);
    refresh();
}

QWidget* ReportScreen::buildFilterCard()
{
    QFrame* card = whiteCard(QStringLiteral("Filters"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(Scaler::w(20), Scaler::h(16), Scaler::w(20), Scaler::h(16));
    row->setSpacing(Scaler::w(16));

    m_dateFilter = new DateRangeFilter(std::nullopt, QStringLiteral("Date Range"));
    connect(m_dateFilter, &DateRangeFilter::changed, this, [this](const DateRange& range) {
        // Only "Generate Report" hands the range to the provider.
        m_pending = range;
        m_dateFilter->setRange(m_pending);
    });
    // The numbers passed to addWidget in this row are shares of the spare width: 2 for the date, 2
    // for the category, 1 for the button and the configured one for the search. With a searchShare
    // of 3 and no category, the search gets 3 parts of 6.
    row->addWidget(m_dateFilter, 2, Qt::AlignBottom);

    // Null tells refresh() that this report has no category filter. It is set on each build so
    // that no pointer from an earlier page remains.
    m_category = nullptr;
    if (m_config.categoryFilter) {
        m_category = new ChoiceMenu;
        m_category->setObjectName(QStringLiteral("categoryMenu"));
        m_category->setFixedHeight(Scaler::h(48));
        connect(m_category, &ChoiceMenu::chosen, this,
                [this](const QString& category) { reports().setInventoryCategory(category); });
        row->addWidget(captioned(QStringLiteral("Category"), m_category), 2, Qt::AlignBottom);
    }

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(m_config.searchHint);
    m_search->addAction(Icons::icon(QStringLiteral("search"), QColor(palette::blueGrey)), QLineEdit::LeadingPosition);
    m_search->setFixedHeight(Scaler::h(48));
    // The field shows the search the provider still applies, left by this or another report.
    m_search->setText(reports().search());
    // Connected after the text is set, so filling the field does not send the provider its own
    // search back. From here on each edit is passed on at once, without waiting for "Generate
    // Report".
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { reports().setSearch(text); });
    row->addWidget(captioned(QStringLiteral("Search"), m_search), m_config.searchShare, Qt::AlignBottom);

    m_generate = new QPushButton(QStringLiteral("Generate Report"));
    m_generate->setObjectName(QStringLiteral("generateButton"));
    m_generate->setCursor(Qt::PointingHandCursor);
    m_generate->setFixedHeight(Scaler::h(48));
    connect(m_generate, &QPushButton::clicked, this, [this] {
        // The Task can be dropped: a QCoro coroutine starts when it is called and runs on after
        // its Task object is destroyed. The same holds for the export buttons.
        auto generating = generate();
        Q_UNUSED(generating);
    });
    row->addWidget(m_generate, 1, Qt::AlignBottom);
    return card;
}

QWidget* ReportScreen::buildTableCard()
{
    QFrame* card = whiteCard(m_config.tableHeading);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(14));
    column->setSpacing(Scaler::h(12));

    auto* top = new QHBoxLayout;
    top->setSpacing(Scaler::w(8));
    QLabel* heading = textLabel(m_config.tableHeading, 18, QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("tableHeading"));
    top->addWidget(heading, 1);
    m_pdf = iconButton(QStringLiteral("picture_as_pdf"), kPdfRed, QStringLiteral("pdfButton"),
                       QStringLiteral("Export PDF"));
    m_csv =
        iconButton(QStringLiteral("table_chart"), kCsvGreen, QStringLiteral("csvButton"), QStringLiteral("Export CSV"));
    m_print = iconButton(QStringLiteral("print"), kPrintGrey, QStringLiteral("printButton"), QStringLiteral("Print"));
    // Gives the order of the buttons from left to right and ties each to its kind; exportButton()
    // holds the same pairing the other way round.
    const QList<std::pair<QPushButton*, ExportKind>> exports = {
        {m_pdf, ExportKind::pdf}, {m_csv, ExportKind::csv}, {m_print, ExportKind::print}};
    for (const auto& [button, kind] : exports) {
        top->addWidget(button);
        // The lambda needs its own copy of the kind, because the loop's binding is gone by the
        // time the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, kind = kind] {
            auto exporting = exportReport(kind);
            Q_UNUSED(exporting);
        });
    }
    column->addLayout(top);

    // As with the category menu, null means that the report has no note, and both refresh() and
    // noteText() test for it.
    m_note = nullptr;
    if (m_config.note) {
        m_note = textLabel(QString(), 13, QFont::Normal, palette::greyText);
        m_note->setObjectName(QStringLiteral("noteLine"));
        column->addWidget(m_note);
    }

    // The error has a row of its own above the stack instead of being one of its pages, so after a
    // failed load the message can stand over rows the model still has.
    m_errorRow = new QWidget;
    m_errorRow->setObjectName(QStringLiteral("errorRow"));
    auto* error = new QHBoxLayout(m_errorRow);
    error->setContentsMargins(0, 0, 0, 0);
    error->setSpacing(Scaler::w(8));
    error->addWidget(iconLabel(QStringLiteral("error_outline"), 20, palette::danger, 16), 0, Qt::AlignTop);
    m_errorText = textLabel(QString(), 13, QFont::Normal, palette::danger);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setWordWrap(true);
    error->addWidget(m_errorText, 1);
    column->addWidget(m_errorRow);

    m_content = new QStackedWidget;
    m_loadingView = dashboardParts::progressPage(QStringLiteral("reportLoading"));
    m_emptyView = new QWidget;
    auto* empty = new QVBoxLayout(m_emptyView);
    empty->addStretch(1);
    empty->addWidget(iconLabel(QStringLiteral("inbox"), 48, palette::grey), 0, Qt::AlignCenter);
    empty->addWidget(emptyText(QStringLiteral("No records for the selected range"), 15), 0, Qt::AlignCenter);
    empty->addStretch(1);
    m_loadingView->setMinimumHeight(Scaler::h(200));
    m_emptyView->setMinimumHeight(Scaler::h(200));

    m_table = new RowTableView(m_model);
    m_table->setObjectName(QStringLiteral("reportTable"));
    m_header = new ReportHeaderView(m_table);
    // The header replaces the table's own one and has to be in place before the resize mode, the
    // style and the click connection are set on it.
    m_table->setHorizontalHeader(m_header);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    // This size must match the Scaler::font(12, QFont::Bold) with which ReportHeaderView measures
    // the titles; if only one of them changes, the arrows no longer sit right after the text.
    m_header->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-size: %1px; }").arg(Scaler::font(12).pixelSize()));
    m_table->verticalHeader()->setDefaultSectionSize(Scaler::h(44));
    m_table->setMaximumVisibleRows(kVisibleRows);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) {
        // An empty key marks a column that cannot be sorted, and a click on it does nothing. For
        // the others just the key is handed over; the direction is read back from the provider in
        // refresh().
        const QString key = m_model->sortKey(section);
        if (!key.isEmpty())
            reports().setSort(key);
    });

    m_content->addWidget(m_loadingView);
    m_content->addWidget(m_emptyView);
    m_content->addWidget(m_table);
    column->addWidget(m_content);
    return card;
}

// Brings every part of the page in line with the provider. It runs on each `changed` signal and
// after each rebuild, so it must be repeatable and must not write anything back to the provider.
void ReportScreen::refresh()
{
    const ReportsProvider& held = reports();
    refreshCards();
    if (m_note)
        m_note->setText(m_config.note(held));

    // A range picked but not yet applied goes first. Otherwise any change in the provider, such as
    // a letter typed in the search, would put the old range back in the filter.
    if (m_pending)
        m_dateFilter->setRange(m_pending);
    else if (held.range())
        m_dateFilter->setRange(asRange(*held.range()));
    else
        m_dateFilter->setRange(std::nullopt);

    if (m_category) {
        const QStringList& entries = held.categories();
        // A held category that is missing from the current list is shown as "All", so the menu
        // never displays an entry it does not offer. The provider's own value is left as it is.
        const QString shown =
            entries.contains(held.inventoryCategory()) ? held.inventoryCategory() : QStringLiteral("All");
        // Filling the menu must not emit `chosen`, which would reach setInventoryCategory() as if
        // the user had picked an entry, in the middle of a refresh.
        const QSignalBlocker quiet(m_category);
        m_category->showChoices(entries, shown);
    }

    const bool loading = held.isLoading();
    // An error is hidden while a new load is running. `failed` also guarantees that the optional
    // holds a value before it is dereferenced below.
    const bool failed = !loading && held.error().has_value();
    m_errorText->setText(failed ? *held.error() : QString());
    m_errorRow->setVisible(failed);

    // The reload comes first because the sorted column and the row count below are both read from
    // the model.
    m_model->reload();
    m_header->showSorted(m_model->sortedColumn(), held.sortAsc());
    if (loading)
        m_content->setCurrentWidget(m_loadingView);
    else if (m_model->rowCount() > 0)
        m_content->setCurrentWidget(m_table);
    else
        m_content->setCurrentWidget(m_emptyView);
    // The stack is as tall as what it shows now, not as its tallest page.
    for (int page = 0; page < m_content->count(); ++page) {
        QWidget* shown = m_content->widget(page);
        // A page with the Ignored policy counts as nothing in the stack's size hint. Without this
        // an empty result would keep the height of a full table.
        shown->setSizePolicy(QSizePolicy::Preferred,
                             shown == m_content->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    // The policies have to be set before this call, which resizes the stack by the new hint.
    m_content->adjustSize();
}

void ReportScreen::refreshCards()
{
    // takeAt() hands over the layout item but does not delete the card in it, so the widget is
    // deleted first and then its item. The loop ends when takeAt() returns null on the empty row.
    while (QLayoutItem* item = m_cardsRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ReportScreenConfig::Card& card : m_config.cards)
        m_cardsRow->addWidget(statCard(card, reports()), 1);
}

// Uses the provider's range and not m_pending, so an export is not labelled with a range that was
// picked but never applied. The text is empty when no range is in force.
QString ReportScreen::rangeSubtitle() const
{
    const std::optional<ReportsProvider::DateRange>& range = reports().range();
    if (!range)
        return {};
    const QString format = QStringLiteral("dd-MM-yyyy");
    return QStringLiteral("Period: ") + range->start.date().toString(format) + QStringLiteral(" - ") +
           range->end.date().toString(format);
}

QCoro::Task<void> ReportScreen::generate()
{
    // The screen may be deleted during either await below. After them `self` is tested before any
    // member is touched.
    QPointer<ReportScreen> self(this);
    ReportsProvider& held = reports();
    // Set before the reading starts, so that the provider works on this report first.
    held.setActiveReport(m_config.type);
    if (m_pending) {
        // Applying a range reads the reports for it.
        auto applying = held.setDateRange(m_pending->start, m_pending->end);
        co_await std::move(applying);
    } else {
        auto loading = held.loadAll();
        co_await std::move(loading);
    }
    if (self && self->isVisible())
        AppNotifier::success(kGenerated);
}

QCoro::Task<void> ReportScreen::exportReport(ExportKind kind)
{
    // What the click asked for is taken now: an export goes on when the screen is left while its
    // rows are written, and only its messages are dropped.
    const QPointer<QWidget> page(this);
    // These are copied before the first await because the members must not be read after it: the
    // screen may be gone by then.
    const QString title = m_config.exportTitle;
    const QString fileBase = m_config.fileBase;
    const QString subtitle = m_config.periodOnExport ? rangeSubtitle() : QString();
    // Written on a worker thread: a year of invoices must not hold the window.
    auto packing = reports().packReport(m_config.type);
    ReportBundle bundle = co_await std::move(packing);
    // An empty report stops here with a warning, so no file is written and no print is started.
    if (bundle.rows.isEmpty()) {
        if (page && page->isVisible())
            AppNotifier::warning(kNoRecords);
        co_return;
    }
    // The configured export title and file name replace whatever the packed bundle carried.
    bundle.title = title;
    bundle.fileBase = fileBase;
    // The page goes along so that the toasts of the export itself are also dropped once the screen
    // is gone or hidden.
    auto exporting = reportExport::run(std::move(bundle), kind, subtitle, page);
    co_await std::move(exporting);
}

// The state is read from the page the stack shows, so it is as of the last refresh(). A page that
// is neither loading nor the table counts as empty.
ReportScreen::Content ReportScreen::content() const
{
    if (m_content->currentWidget() == m_loadingView)
        return Content::loading;
    return m_content->currentWidget() == m_table ? Content::table : Content::empty;
}

QPushButton* ReportScreen::exportButton(ExportKind kind) const
{
    // There is no default case, so a compiler can warn when a new kind is added without its
    // button; the null below is for a value outside the enum.
    switch (kind) {
    case ExportKind::csv:
        return m_csv;
    case ExportKind::pdf:
        return m_pdf;
    case ExportKind::print:
        return m_print;
    }
    return nullptr;
}

QString ReportScreen::errorText() const
{
    // isVisibleTo() asks whether the row would show if the screen did, so the answer is right even
    // while the screen itself is hidden.
    return m_errorRow->isVisibleTo(this) ? m_errorText->text() : QString();
}

// The labels come in the order of the configured cards, since refreshCards() adds them in that
// order.
QStringList ReportScreen::cardLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_cardsRow->count(); ++i) {
        if (QWidget* card = m_cardsRow->itemAt(i)->widget())
            labels << card->property("cardTitle").toString();
    }
    return labels;
}

QStringList ReportScreen::cardValues() const
{
    QStringList values;
    for (int i = 0; i < m_cardsRow->count(); ++i) {
        if (QWidget* card = m_cardsRow->itemAt(i)->widget()) {
            auto* value = card->findChild<ElidedLabel*>(QStringLiteral("statValue"));
            // The full text is taken because the label may show it shortened. A card without a
            // value adds an empty string, which keeps the positions in step with cardLabels().
            values << (value ? value->fullText() : QString());
        }
    }
    return values;
}

QString ReportScreen::noteText() const
{
    return m_note ? m_note->text() : QString();
}
