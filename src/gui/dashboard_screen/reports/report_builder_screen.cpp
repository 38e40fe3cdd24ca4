/*
 * Lets the user pick a report type and a date range, generates the report and shows it as a table
 * that can be exported. The reports provider loads the data and packs it into a bundle; generate()
 * stores that bundle, showBundle() builds its card, and refresh() decides which part of the page
 * is visible. The chosen type, the bundle and the generated flag live in the screen and not in the
 * widgets, so the page can be torn down and rebuilt when the scale changes. Generations can
 * overlap, and a counter makes sure that just the newest one is shown.
 */
#include "gui/dashboard_screen/reports/report_builder_screen.h"

#include "core/app_notifier.h"
#include "core/date_range_presets.h"
#include "core/providers/app_context.h"
#include "gui/dashboard_screen/reports/report_export.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/date_range_filter.h"
#include "gui/widgets/date_range_picker_dialog.h"
#include "gui/widgets/flow_layout.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/spinner.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rows of a long report scroll inside the table after this many.
constexpr int kVisibleRows = 12;
// Column widths are measured on this many rows, so a year of invoices opens at once.
constexpr int kMeasuredRows = 200;

// Used both before the first generation and for a report that came out without rows.
const QString kNothingToExport = QStringLiteral("Nothing to export. Generate a report first.");

// A generated report as a table: one column per header, each row cut or padded to the headers.
class BundleTableModel : public QAbstractTableModel
{
public:
    // Qt's lists are implicitly shared, so taking them by value does not copy the rows. The
    // contents stay fixed after construction; a new report gets a new model, which is why no
    // change signals are needed.
    BundleTableModel(QStringList headers, QList<QStringList> rows, QObject* parent)
        : QAbstractTableModel(parent), m_headers(std::move(headers)), m_rows(std::move(rows))
    {
    }

    // A valid parent is a cell, and cells of a flat table have no children, so both counts must be
    // 0 for it.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Fonts, colours and alignment are left to the view, which falls back to its own for an
        // empty answer.
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        // A row shorter than the headers shows empty cells at its end.
        return m_rows.at(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        // Row headers have no text; the view hides them as well.
        return {};
    }

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

// The result table: its columns keep their natural widths, and share out the room left over
// when together they are narrower than the view.
class BundleTableView : public QTableView
{
public:
    // Fits at once, since a resize event need not follow. `scrollsDown` says that the rows will
    // overflow, so that room for the vertical scroll bar is kept free before the bar appears.
    void setNaturalWidths(QList<int> widths, bool scrollsDown)
    {
        m_natural = std::move(widths);
        m_scrollsDown = scrollsDown;
        fitColumns();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        // Works from the stored natural widths, not the current ones, so columns stretched in a
        // wide window shrink back when it narrows.
        fitColumns();
    }

private:
    void fitColumns()
    {
        int total = 0;
        for (int width : m_natural)
            total += width;
        // The room inside the frame, less the vertical scroll bar when the rows are known to
        // scroll.
        const int room = width() - 2 * frameWidth() - (m_scrollsDown ? verticalScrollBar()->sizeHint().width() : 0);
        // Columns that do not fit keep their natural widths and the view scrolls sideways. The
        // test for a positive total also keeps the division below from dividing by zero.
        const bool spread = total > 0 && total < room;
        int used = 0;
        for (int column = 0; column < m_natural.size(); ++column) {
            int width = m_natural.at(column);
            // Shares are rounded down, and the last column takes the remainder so that no gap is
            // left. Natural widths of 100, 100 and 100 in a room of 500 become 166, 166 and 168.
            // The 64-bit product keeps wide columns from overflowing.
            if (spread)
                width = column + 1 == m_natural.size() ? room - used : int(qint64(width) * room / total);
            used += width;
            setColumnWidth(column, width);
        }
    }

    QList<int> m_natural;
    bool m_scrollsDown = false;
};

// A caption over a control, as the date filter shows its own.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(Scaler::font(14, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::darkTeal)));
    return label;
}

// A small bordered button of an icon and a word in `colour`.
QPushButton* exportButton(const QString& name, const QString& icon, const QString& text, QRgb colour)
{
    auto* button = new QPushButton(Icons::icon(icon, QColor(colour)), text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(Scaler::sp(18), Scaler::sp(18)));
    // The rule is tied to the object name, so the name must be set and match. The first arg() call
    // fills %1 to %4 together, and each later call fills the lowest marker left, so the order of
    // the calls must follow the numbering.
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; color: %3; border: 1px solid %4;"
                                         " border-radius: %5px; padding: %6px %7px; font-size: %8px; }"
                                         "QPushButton#%1:hover { background: %9; }")
                              .arg(name, palette::css(palette::white), palette::css(colour), palette::css(colour, 0.4))
                              .arg(Scaler::w(8))
                              .arg(Scaler::h(6))
                              .arg(Scaler::w(12))
                              .arg(Scaler::font(13).pixelSize())
                              .arg(palette::css(colour, 0.08)));
    return button;
}

// Converts the provider's range type into the one the date widgets use; no range stays no range.
std::optional<DateRange> shownRange(const std::optional<ReportsProvider::DateRange>& range)
{
    if (!range)
        return std::nullopt;
    return DateRange{range->start, range->end};
}

} // namespace

ReportBuilderScreen::ReportBuilderScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_reports(context.reports())
{
    setObjectName(QStringLiteral("reportBuilderScreen"));
    m_frame = ManagementFrame::within(this, new SideMenu(QStringLiteral("Reports"), m_context.users()),
                                      new Header(m_context));
    m_frame->scrollArea()->setObjectName(QStringLiteral("reportBuilderScroll"));
    // Loading waits for the first frame, so the page appears before the work starts. The active
    // report is set first so that the provider knows it when the load begins.
    m_frame->onFirstFrame([this] {
        m_reports.setActiveReport(m_type);
        auto loading = m_reports.loadAll();
        // The task is not awaited; progress and results arrive through the provider's changed
        // signal.
        Q_UNUSED(loading);
    });
    connect(&m_reports, &ReportsProvider::changed, this, &ReportBuilderScreen::refresh);
    // Sizes and fonts are fixed while the widgets are built, so a new scale needs a new page, not
    // a repaint.
    connect(&Scaler::instance(), &Scaler::changed, this, &ReportBuilderScreen::rebuildPage);
    rebuildPage();
}

SideMenu* ReportBuilderScreen::sideMenu() const
{
    return qobject_cast<SideMenu*>(m_frame->sideMenu());
}

// Gives the file-local model out under its Qt base type; resultTable() uses it with the view as
// parent.
QAbstractItemModel* ReportBuilderScreen::tableModel(const ReportBundle& bundle, QObject* parent)
{
    return new BundleTableModel(bundle.headers, bundle.rows, parent);
}

QString ReportBuilderScreen::fmt(const QDateTime& date)
{
    // Day first, so 7 March 2024 reads "07-03-2024".
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

// Without a range this is the bare title; with one it reads like "Title  •  01-03-2024 -
// 31-03-2024".
QString ReportBuilderScreen::subtitleFor(const QString& title, const std::optional<ReportsProvider::DateRange>& range)
{
    if (!range)
        return title;
    return title + QStringLiteral("  •  ") + fmt(range->start) + QStringLiteral(" - ") + fmt(range->end);
}

void ReportBuilderScreen::rebuildPage()
{
    // The order matters: buildPage() points the members at new widgets with an empty result slot,
    // showBundle() fills that slot from the stored bundle, and refresh() sets what is visible.
    m_frame->setPage(buildPage());
    showBundle();
    refresh();
}

// Creates the error row, spinner, placeholder and result slot together, one below the other.
// Nothing is shown or hidden here; refresh() does that, so it has to run after each build.
QWidget* ReportBuilderScreen::buildPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportBuilderPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    column->setSpacing(Scaler::h(20));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Scaler::w(14));
    titleRow->addWidget(iconTile(QStringLiteral("tune"), 26, palette::accent, 48, palette::tint(palette::accent, 0.12)),
                        0, Qt::AlignVCenter);
    titleRow->addWidget(ManagementFrame::titleRow(
                            QStringLiteral("Custom Report Builder"),
                            QStringLiteral("Reports > Builder — pick any report and a date range, then generate and "
                                           "export it.")),
                        1);
    column->addLayout(titleRow);
    column->addWidget(controlsCard());

    m_errorRow = new QWidget;
    m_errorRow->setObjectName(QStringLiteral("errorRow"));
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(Scaler::w(8));
    errorLayout->addWidget(iconLabel(QStringLiteral("error_outline"), 20, palette::danger, 14), 0, Qt::AlignTop);
    // Created empty; refresh() fills in the provider's message.
    m_errorText = textLabel(QString(), 14, QFont::Normal, palette::danger);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText, 1);
    column->addWidget(m_errorRow);

    m_spinner = new QWidget;
    m_spinner->setObjectName(QStringLiteral("builderSpinner"));
    m_spinner->setMinimumHeight(Scaler::h(200));
    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    auto* spinner = new Spinner(m_spinner);
    spinner->setColor(QColor(palette::accent));
    spinner->setDiameter(Scaler::w(40));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    column->addWidget(m_spinner);

    QFrame* placeholder = whiteCard(QStringLiteral("Build any report"));
    m_placeholder = placeholder;
    auto* placeholderLayout = new QVBoxLayout(placeholder);
    placeholderLayout->setContentsMargins(Scaler::w(24), Scaler::h(48), Scaler::w(24), Scaler::h(48));
    placeholderLayout->setSpacing(Scaler::h(12));
    placeholderLayout->addWidget(iconLabel(QStringLiteral("insights"), 56, palette::accent, 32), 0, Qt::AlignCenter);
    QLabel* heading = textLabel(QStringLiteral("Build any report"), 18, QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    placeholderLayout->addWidget(heading, 0, Qt::AlignCenter);
    QLabel* line = textLabel(QStringLiteral("Choose a report and date range, then tap \"Generate\"."), 13,
                             QFont::Normal, palette::blueGrey);
    line->setObjectName(QStringLiteral("placeholderText"));
    placeholderLayout->addWidget(line, 0, Qt::AlignCenter);
    column->addWidget(placeholder);

    // Keeps the result's place in the page, so showBundle() can replace the card without touching
    // its neighbours.
    m_resultSlot = new QWidget;
    m_resultSlot->setObjectName(QStringLiteral("resultSlot"));
    auto* slotLayout = new QVBoxLayout(m_resultSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_resultSlot);
    // Takes up spare height, so the parts stay at the top of a tall window.
    column->addStretch(1);
    return page;
}

QWidget* ReportBuilderScreen::controlsCard()
{
    QFrame* card = whiteCard(QStringLiteral("Report Builder"));
    auto* flow = new FlowLayout(card, Scaler::w(20), Scaler::h(16));
    flow->setContentsMargins(Scaler::w(20), Scaler::h(20), Scaler::w(20), Scaler::h(20));

    auto* reportField = new QWidget;
    reportField->setObjectName(QStringLiteral("reportField"));
    auto* reportLayout = new QVBoxLayout(reportField);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    reportLayout->setSpacing(Scaler::h(8));
    // Pushes the caption and the box to the bottom of the field, which is later stretched to the
    // common height.
    reportLayout->addStretch(1);
    reportLayout->addWidget(caption(QStringLiteral("Report")));
    m_typeBox = new QComboBox;
    m_typeBox->setObjectName(QStringLiteral("reportTypeBox"));
    m_typeBox->setFixedHeight(Scaler::h(48));
    m_typeBox->setFont(Scaler::font(14));
    // Entries are added in the order of reportType::all(), because chooseType() turns an index of
    // the box back into a type through that same list.
    for (ReportType type : reportType::all())
        m_typeBox->addItem(reportType::label(type));
    // Restores the choice after a rebuild. It is done before the signal is connected, so it does
    // not count as a choice by the user.
    m_typeBox->setCurrentIndex(int(reportType::all().indexOf(m_type)));
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, &ReportBuilderScreen::chooseType);
    reportLayout->addWidget(m_typeBox);
    reportField->setFixedWidth(Scaler::w(280));

    m_dateFilter = new DateRangeFilter(shownRange(m_reports.range()), QStringLiteral("Date Range"));
    // Wide enough for a whole range beside the box's two icons, also in a small window.
    const int rangeWidth =
        QFontMetrics(Scaler::font(14)).horizontalAdvance(QStringLiteral("28-12-2026 - 28-12-2026")) + 96;
    // The measured text sets a lower limit, since the scaled width alone could shrink below what a
    // full range needs.
    m_dateFilter->setFixedWidth(std::max(Scaler::w(320), rangeWidth));
    connect(m_dateFilter, &DateRangeFilter::changed, this, &ReportBuilderScreen::pickRange);

    auto* generateField = new QWidget;
    auto* generateLayout = new QVBoxLayout(generateField);
    generateLayout->setContentsMargins(0, 0, 0, 0);
    generateLayout->addStretch(1);
    m_generateButton =
        new QPushButton(Icons::icon(QStringLiteral("bolt"), QColor(palette::white)), QStringLiteral("Generate"));
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_generateButton->setCursor(Qt::PointingHandCursor);
    m_generateButton->setFixedHeight(Scaler::h(48));
    m_generateButton->setIconSize(QSize(Scaler::sp(20), Scaler::sp(20)));
    m_generateButton->setMinimumWidth(Scaler::w(150));
    // Passes no range, so generate() reloads through loadAll() instead of setting a new range.
    connect(m_generateButton, &QPushButton::clicked, this, [this] {
        auto generating = generate();
        Q_UNUSED(generating);
    });
    generateLayout->addWidget(m_generateButton);

    // All three end on one line: each is as tall as the tallest and keeps its control at the bottom.
    const int height = std::max(reportField->sizeHint().height(), m_dateFilter->sizeHint().height());
    for (QWidget* field : {reportField, static_cast<QWidget*>(m_dateFilter), generateField}) {
        field->setFixedHeight(height);
        flow->addWidget(field);
    }
    return card;
}

// Derives the state of the page from the provider and m_generated. While loading, the spinner
// stands alone; afterwards either the placeholder or the result shows, depending on whether
// something has been generated. The error row is independent of these two and can stand above a
// result.
void ReportBuilderScreen::refresh()
{
    const bool loading = m_reports.isLoading();
    // Blocks a second press while the provider is loading.
    if (m_generateButton)
        m_generateButton->setEnabled(!loading);
    if (m_dateFilter)
        m_dateFilter->setRange(shownRange(m_reports.range()));
    const std::optional<QString>& error = m_reports.error();
    if (m_errorRow) {
        m_errorText->setText(error.value_or(QString()));
        m_errorRow->setVisible(!loading && error.has_value());
    }
    if (m_spinner)
        m_spinner->setVisible(loading);
    if (m_placeholder)
        m_placeholder->setVisible(!loading && !m_generated);
    if (m_resultSlot)
        m_resultSlot->setVisible(!loading && m_generated);
}

void ReportBuilderScreen::showBundle()
{
    if (!m_resultSlot)
        return;
    QLayout* slot = m_resultSlot->layout();
    // takeAt() hands over the layout item but not its widget, so both need deleting. The widget is
    // hidden at once because deleteLater() waits for the event loop, and the old card would
    // otherwise stay visible beside the new one.
    while (QLayoutItem* item = slot->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // Before the first generation there is no bundle, and the slot stays empty.
    if (m_bundle)
        slot->addWidget(resultCard());
}

QWidget* ReportBuilderScreen::resultCard()
{
    // Needs a stored bundle; showBundle() checks for one before calling.
    const ReportBundle& bundle = *m_bundle;
    QFrame* card = whiteCard(bundle.title);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(Scaler::w(20), Scaler::h(20), Scaler::w(20), Scaler::h(20));
    column->setSpacing(Scaler::h(16));

    auto* top = new QHBoxLayout;
    top->setSpacing(Scaler::w(10));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(4));
    QLabel* title = textLabel(bundle.title, 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("resultTitle"));
    texts->addWidget(title);
    QLabel* summary = textLabel(bundle.summary, 13, QFont::Normal, palette::blueGrey);
    summary->setObjectName(QStringLiteral("resultSummary"));
    summary->setWordWrap(true);
    texts->addWidget(summary);
    top->addLayout(texts, 1);

    struct Output
    {
        const char* name;
        const char* icon;
        const char* text;
        QRgb colour;
        ExportKind kind;
    };
    // The buttons appear from left to right in this order. A further format needs a row here and
    // its own object name, which the button's style rule relies on.
    const Output outputs[] = {
        {"exportPdfButton", "picture_as_pdf", "PDF", palette::danger, ExportKind::pdf},
        {"exportCsvButton", "table_chart", "CSV", palette::success, ExportKind::csv},
        {"exportPrintButton", "print", "Print", palette::blueGrey, ExportKind::print},
    };
    for (const Output& output : outputs) {
        QPushButton* button = exportButton(QString::fromLatin1(output.name), QString::fromLatin1(output.icon),
                                           QString::fromLatin1(output.text), output.colour);
        // Copied so that the click handler holds a value; `output` refers to a local array that is
        // gone by the time of the click.
        const ExportKind kind = output.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] {
            auto exporting = exportReport(kind);
            Q_UNUSED(exporting);
        });
        top->addWidget(button, 0, Qt::AlignTop);
    }
    column->addLayout(top);

    // A report without rows still gets its card, title and export buttons; exportReport() answers
    // a press with a warning.
    if (bundle.rows.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("emptyState"));
        auto* emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(0, Scaler::h(32), 0, Scaler::h(32));
        emptyLayout->setSpacing(Scaler::h(10));
        emptyLayout->addWidget(iconLabel(QStringLiteral("inbox"), 48, palette::greyText, 28), 0, Qt::AlignCenter);
        QLabel* text = textLabel(QStringLiteral("No data for this report in the selected range"), 14, QFont::Normal,
                                 palette::blueGrey);
        text->setObjectName(QStringLiteral("emptyStateText"));
        emptyLayout->addWidget(text, 0, Qt::AlignCenter);
        column->addWidget(empty);
    } else {
        column->addWidget(resultTable(bundle));
    }
    return card;
}

QWidget* ReportBuilderScreen::resultTable(const ReportBundle& bundle)
{
    auto* view = new BundleTableView;
    view->setObjectName(QStringLiteral("resultTable"));
    // setModel() does not take ownership, so the view is given as the model's parent and both go
    // together.
    view->setModel(tableModel(bundle, view));
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay in the order in which the bundle lists them.
    view->setSortingEnabled(false);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setMinimumWidth(Scaler::w(800));
    view->verticalHeader()->hide();
    // Lowers the style's own minimum, which could otherwise limit how small a scaled row may get.
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(Scaler::h(40));
    view->setFont(Scaler::font(13));
    const int cellPadding = Scaler::w(12);
    view->setStyleSheet(QStringLiteral("QTableView#resultTable { background: %1; }"
                                       "QTableView#resultTable::item { border-bottom: 1px solid %2; padding: 0px %3px;"
                                       " color: %4; }")
                            .arg(palette::css(palette::white), palette::css(palette::paleTeal))
                            .arg(cellPadding)
                            .arg(palette::css(palette::blueGrey)));

    QHeaderView* header = view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // Lets the widths set by fitColumns() stand; the stretching and content-sized modes would
    // compute their own.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFont headerFont = Scaler::font(13, QFont::Bold);
    // A cell draws its text this far inside its padding; the titles stand over it.
    const int textMargin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // The title's padding is the cell's padding plus the inner text margin: with 12 and 3 it is
    // 15, which puts the title directly above the cell text.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2; font-weight: bold;"
                                         " font-size: %3px; border: none; padding: %4px %5px; }")
                              .arg(palette::css(palette::lightCyan), palette::css(palette::darkTeal))
                              .arg(headerFont.pixelSize())
                              .arg(Scaler::h(10))
                              .arg(cellPadding + textMargin));

    // Each column as wide as its header or its widest text among the first rows.
    const QFontMetrics headerMetrics(headerFont);
    const QFontMetrics cellMetrics(view->font());
    // For 5000 rows the first 200 are measured. A longer text further down does not widen its
    // column and is cut short in its cell.
    const qsizetype measured = std::min<qsizetype>(bundle.rows.size(), kMeasuredRows);
    QList<int> widths;
    for (int column = 0; column < bundle.headers.size(); ++column) {
        // Header and cells use different fonts, so each is measured with its own metrics.
        int width = headerMetrics.horizontalAdvance(bundle.headers.at(column));
        for (qsizetype row = 0; row < measured; ++row)
            width = std::max(width, cellMetrics.horizontalAdvance(bundle.rows.at(row).value(column)));
        // Three paddings cover the two sides of the cell and leave some space to the next column:
        // a widest text of 110 with a padding of 12 gives 146. The cap stops one long text from
        // taking over the table.
        widths << std::min(width + 3 * cellPadding, Scaler::w(420));
    }
    // More rows than are visible at once means a vertical scroll bar, whose width the view then
    // sets aside.
    view->setNaturalWidths(widths, bundle.rows.size() > kVisibleRows);

    const int visible = int(std::min<qsizetype>(bundle.rows.size(), kVisibleRows));
    // With a header of 36, rows of 40, a scroll bar of 14 and no frame, 5 rows give 250, and 30
    // rows give 530 because 12 are counted. The horizontal bar's height is included even when it
    // is not shown, so it cannot cover the last row.
    const int height = header->sizeHint().height() + visible * view->verticalHeader()->defaultSectionSize() +
                       view->horizontalScrollBar()->sizeHint().height() + 2 * view->frameWidth();
    view->setFixedHeight(height);
    return view;
}

// The box reports -1 when nothing is selected; such an index leaves the type unchanged.
void ReportBuilderScreen::chooseType(int index)
{
    // Choosing does not generate: the report on display stays until the next generation.
    if (index >= 0 && index < reportType::all().size())
        m_type = reportType::all().at(index);
}

void ReportBuilderScreen::pickRange(const DateRange& range)
{
    // The holder computes the reports for a new range itself, so the range's own load is the
    // generation's load once a report has been generated here.
    if (m_generated) {
        // Going through generate() means that the new range is also packed and shown, not just
        // loaded.
        auto generating = generate(range);
        Q_UNUSED(generating);
        return;
    }
    // Nothing has been generated yet, so the range is just handed to the provider and the
    // placeholder stays. The active report goes first, so the provider has the chosen type when
    // the range arrives.
    m_reports.setActiveReport(m_type);
    auto applying = m_reports.setDateRange(range.start, range.end);
    Q_UNUSED(applying);
}

QCoro::Task<void> ReportBuilderScreen::generate(std::optional<DateRange> range)
{
    // The screen may be closed during either wait below. After each one this pointer is tested
    // before any member is read, and the provider is reached through a local reference.
    const QPointer<ReportBuilderScreen> self(this);
    ReportsProvider& reports = m_reports;
    // The report chosen now is the one loaded and shown, even if the drop-down changes meanwhile.
    const ReportType type = m_type;
    // Numbers this run. If run 1 is still waiting when run 2 starts, the counter stands at 2; run
    // 1 then finds that 1 differs from 2 and ends without showing anything.
    const int generation = ++m_generation;
    reports.setActiveReport(type);
    // One load per run: a new range brings its own, and otherwise everything is loaded again.
    auto loading = range ? reports.setDateRange(range->start, range->end) : reports.loadAll();
    co_await std::move(loading);
    // A newer generation shows its own report; the holder's lists now belong to it.
    if (!self || generation != m_generation)
        co_return;
    // Written on a worker thread: a year of invoices must not hold the window.
    auto packing = reports.packReport(type);
    ReportBundle bundle = co_await std::move(packing);
    // Checked again because packing is a second wait, during which the screen may have closed or a
    // newer run begun.
    if (!self || generation != m_generation)
        co_return;
    // Stored after the last check, so an outdated run cannot replace a newer bundle. The flag is
    // set before refresh(), which reads it to swap the placeholder for the result.
    m_bundle = std::move(bundle);
    m_generated = true;
    showBundle();
    refresh();
    // A list that could not be read leaves its part of the report empty: say so rather than
    // announcing a report that is incomplete.
    if (const std::optional<QString>& error = reports.error()) {
        // The result stays on display; the warning takes the place of the success notice.
        AppNotifier::warning(*error);
        co_return;
    }
    // The count is the number of rows in the bundle, so 42 rows end the notice with "42 records",
    // and an empty report still announces "0 records".
    AppNotifier::success(reportType::label(type) + QStringLiteral(" generated • ") +
                         QString::number(m_bundle->rows.size()) + QStringLiteral(" records"));
}

QCoro::Task<void> ReportBuilderScreen::exportReport(ExportKind kind)
{
    // The first test guards the second, which reads the bundle.
    if (!m_bundle || m_bundle->rows.isEmpty()) {
        AppNotifier::warning(kNothingToExport);
        co_return;
    }
    // The report generated last, whatever the drop-down shows now.
    const QString subtitle = subtitleFor(m_bundle->title, m_reports.range());
    // The screen is handed over as a QPointer because the export may outlast it, and no member is
    // used after the wait.
    auto exporting = reportExport::run(*m_bundle, kind, subtitle, QPointer<QWidget>(this));
    co_await std::move(exporting);
}
