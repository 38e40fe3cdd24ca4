/*
 * Lists the shifts and shows the figures of one selected shift beside them. loadData() has the
 * ShiftProvider open, sync and load, then hands the first shift to select(), which keeps a copy in
 * m_selected, redraws, and fetches the shift's summary. The search box, the status filter and the
 * provider's changed signal all end in refresh(), which filters the rows, shows or hides the panes
 * and calls showDetails(). The value labels are built once and found through m_values by caption,
 * so the builders and showDetails() have to use the same strings.
 */
#include "gui/dashboard_screen/cash_register/cash_register_screen.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "gui/pos/drawer_format.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_model.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/table_badge.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kStillActive = QStringLiteral("Still Active");

// Just the exact text "active" counts; a shift with another status is drawn as closed.
bool isActive(const ShiftModel& shift)
{
    return shift.status == QStringLiteral("active");
}

// A two-line column: the date above, the time below. The function is copied into both lambdas
// because they outlive this call. Where it gives no time, the first line reads "Still Active" and
// the second stays empty.
TableColumn<ShiftModel> timeColumn(const QString& title, std::function<std::optional<QDateTime>(const ShiftModel&)> of)
{
    TableColumn<ShiftModel> column;
    column.title = title;
    column.stretch = 2;
    column.value = [of](const ShiftModel& shift, int) -> QVariant {
        const std::optional<QDateTime> when = of(shift);
        return when ? drawerFormat::date(*when) : kStillActive;
    };
    column.detail = [of](const ShiftModel& shift) -> QVariant {
        const std::optional<QDateTime> when = of(shift);
        return when ? drawerFormat::time(*when) : QString();
    };
    column.delegate = [](QObject* parent) -> QAbstractItemDelegate* {
        CellDelegate::Look look;
        look.kind = CellDelegate::Kind::twoLines;
        return new CellDelegate(look, parent);
    };
    return column;
}

// A stat card: an icon tile, the caption and the value (the value label is answered).
QFrame* statCard(const QString& icon, const QString& caption, QRgb colour, QLabel** value)
{
    QFrame* card = whiteCard(caption);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(Scaler::w(16), Scaler::h(14), Scaler::w(16), Scaler::h(14));
    row->setSpacing(Scaler::w(12));
    row->addWidget(iconTile(icon, 22, colour, 44, palette::tint(colour, 0.12)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(2));
    texts->addWidget(textLabel(caption, 12, QFont::Medium, palette::blueGrey));
    *value = textLabel(QString(), 18, QFont::Bold, palette::darkTeal);
    texts->addWidget(*value);
    row->addLayout(texts, 1);
    return card;
}

// A caption and value row of the details card.
QLabel* detailRow(QGridLayout* grid, const QString& caption, bool bold = false)
{
    // A new grid already counts one row, so the first entry lands in row 1 and the next in row 2.
    const int row = grid->rowCount();
    grid->addWidget(textLabel(caption, 13, QFont::Normal, palette::blueGrey), row, 0);
    QLabel* value = textLabel(QString(), 13, bold ? QFont::Bold : QFont::DemiBold, palette::darkTeal);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(value, row, 1);
    return value;
}

} // namespace

CashRegisterScreen::CashRegisterScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_shifts(context.shifts())
{
    setObjectName(QStringLiteral("cashRegisterScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ManagementFrame(this);
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Cash Register"), context.users()));
    m_frame->setHeader(new Header(context));
    layout->addWidget(m_frame);

    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Cash Register");
    setup.subtitle = QStringLiteral("Dashboard > Cash Register");
    setup.searchHint = QStringLiteral("Search by staff name...");
    setup.emptyText = QStringLiteral("No shifts found");
    setup.emptyIcon = QStringLiteral("history");
    setup.footer = ListScaffold::Footer::none;
    m_list = new ListScaffold(setup);
    m_list->bindSearch([this] { return m_staffQuery; },
                       [this](const QString& text) {
                           m_staffQuery = text;
                           refresh();
                       });
    // passes() compares with these three texts; a choice it does not know would hide every shift.
    m_list->addFilter(
        QStringLiteral("statusFilter"),
        [] {
            return QStringList{QStringLiteral("All"), QStringLiteral("Active"), QStringLiteral("Closed")};
        },
        [this] { return m_statusFilter; },
        [this](const QString& status) {
            m_statusFilter = status;
            refresh();
        });
    auto* reload =
        new QPushButton(Icons::icon(QStringLiteral("refresh"), QColor(palette::white)), QStringLiteral("Refresh"));
    reload->setObjectName(QStringLiteral("refreshButton"));
    reload->setCursor(Qt::PointingHandCursor);
    connect(reload, &QPushButton::clicked, this, [this] { loadData(); });
    m_list->addTitleButton(reload);

    QList<TableColumn<ShiftModel>> columns;
    TableColumn<ShiftModel> staff;
    staff.title = QStringLiteral("Staff");
    staff.stretch = 2;
    staff.value = [](const ShiftModel& shift, int) -> QVariant { return shift.userName; };
    columns << staff;
    columns << timeColumn(QStringLiteral("Start Time"),
                          [](const ShiftModel& shift) { return std::optional<QDateTime>(shift.startTime); });
    columns << timeColumn(QStringLiteral("End Time"), [](const ShiftModel& shift) { return shift.endTime; });
    columns << TableBadge::column<ShiftModel>(QStringLiteral("Status"), 1, [](const ShiftModel& shift) {
        return isActive(shift) ? TableBadge::of(QStringLiteral("Active"), palette::success)
                               : TableBadge::of(QStringLiteral("Closed"), palette::greyText);
    });
    columns << TableBadge::column<ShiftModel>(
        QStringLiteral("Sync"), 2, [](const ShiftModel& shift) { return TableBadge::sync(shift.isSynced == 1); });
    TableColumn<ShiftModel> action;
    action.title = QStringLiteral("Action");
    action.stretch = 0;
    action.alignment = Qt::AlignRight | Qt::AlignVCenter;
    action.value = [](const ShiftModel&, int) -> QVariant { return QString(); };
    // The delegate's functions hold a guarded pointer, since they are called later and the screen
    // may be gone by then.
    QPointer<CashRegisterScreen> self(this);
    action.delegate = [self](QObject* parent) -> QAbstractItemDelegate* {
        // Both actions use the same icon; eyeOf() names the one that applies to a row, so the
        // selected shift's eye has its own colour and hint.
        auto* delegate = new RowActionDelegate(
            {{QStringLiteral("view"), QStringLiteral("visibility"), QStringLiteral("View details"), palette::accent},
             {QStringLiteral("shown"), QStringLiteral("visibility"), QStringLiteral("Shown in the details"),
              palette::darkTeal}},
            [self](int row) { return QStringList{self ? self->eyeOf(row) : QStringLiteral("view")}; }, parent);
        // The action's name is ignored: pressing the eye of the shift already shown selects it
        // again and fetches its summary anew.
        QObject::connect(delegate, &RowActionDelegate::triggered, delegate, [self](const QString&, int row) {
            if (self)
                self->selectShift(row);
        });
        return delegate;
    };
    columns << action;
    m_model = new TypedTableModel<ShiftModel>(columns, this);
    m_list->setTable(m_model);

    // The stat cards go under the title row, and the details beside the list's card.
    auto* column = qobject_cast<QVBoxLayout*>(m_list->layout());
    // Counts on the scaffold's layout holding the title row at 0 and the list's card at 1.
    // takeAt() hands over the layout item, which has to be deleted here, while the card widget
    // itself lives on in the new row.
    QLayoutItem* cardItem = column->takeAt(1);
    auto* panes = new QHBoxLayout;
    panes->setSpacing(Scaler::w(18));
    panes->addWidget(cardItem->widget(), 5, Qt::AlignTop);
    delete cardItem;
    m_details = buildDetails();
    panes->addWidget(m_details, 3, Qt::AlignTop);
    // Both inserts use index 1, the stat cards second, which pushes the panes down: title row 0,
    // stat cards 1, panes 2.
    column->insertLayout(1, panes);
    m_statCards = buildStatCards();
    column->insertWidget(1, m_statCards);
    m_frame->setPage(m_list);

    connect(&m_shifts, &ShiftProvider::changed, this, &CashRegisterScreen::refresh);
    m_frame->onFirstFrame([this] { loadData(); });
    // Runs last because it uses the list, the model and the labels built above; it also shows any
    // shifts the provider already holds before the first load.
    refresh();
}

CashRegisterScreen::~CashRegisterScreen() = default;

bool CashRegisterScreen::passes(const ShiftModel& shift, const QString& staffQuery, const QString& statusFilter)
{
    // The comparison ignores case: "AL" finds "Sales desk". An empty query is contained in every
    // name, so it lets all staff through.
    if (!shift.userName.toLower().contains(staffQuery.toLower()))
        return false;
    if (statusFilter == QStringLiteral("All"))
        return true;
    if (statusFilter == QStringLiteral("Active"))
        return shift.status == QStringLiteral("active");
    return statusFilter == QStringLiteral("Closed") && shift.status == QStringLiteral("closed");
}

const QList<ShiftModel>& CashRegisterScreen::shownShifts() const
{
    return m_model->rows();
}

QString CashRegisterScreen::eyeOf(int row) const
{
    // Compared by id and not by row, so the mark stays with its shift when a filter moves it. A
    // row out of range gets the plain eye.
    const bool shown =
        m_selected && row >= 0 && row < m_model->rows().size() && m_model->rows().at(row).id == m_selected->id;
    return shown ? QStringLiteral("shown") : QStringLiteral("view");
}

QLabel* CashRegisterScreen::valueOf(const QString& caption) const
{
    // The stat cards are stored under "card:" plus the caption; a caption that was never stored
    // gives null.
    return m_values.value(caption);
}

QWidget* CashRegisterScreen::buildStatCards()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("statCards"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(16));
    const struct
    {
        const char* icon;
        const char* caption;
        QRgb colour;
    } cards[] = {
        {"history", "Total Shifts", palette::accent},
        {"payments", "Cash in Hand", palette::success},
        {"trending_up", "Total Sales", palette::blue},
        {"receipt_long", "Total Orders", palette::purple},
    };
    for (const auto& card : cards) {
        QLabel* value = nullptr;
        layout->addWidget(
            statCard(QString::fromLatin1(card.icon), QString::fromLatin1(card.caption), card.colour, &value), 1);
        value->setObjectName(QStringLiteral("statValue"));
        // "Total Sales" and "Total Orders" also appear in the details. Without the prefix the
        // labels stored here would replace those, and the details' own would stay blank.
        m_values.insert(QStringLiteral("card:") + QString::fromLatin1(card.caption), value);
    }
    return row;
}

QWidget* CashRegisterScreen::buildDetails()
{
    QFrame* card = whiteCard(QStringLiteral("Shift Details"));
    card->setObjectName(QStringLiteral("shiftDetails"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    m_detailViews = new QStackedWidget;
    layout->addWidget(m_detailViews);

    m_noSelection = new QWidget;
    auto* empty = new QVBoxLayout(m_noSelection);
    empty->addStretch(1);
    empty->addWidget(iconLabel(QStringLiteral("touch_app"), 48, palette::grey), 0, Qt::AlignCenter);
    empty->addWidget(emptyText(QStringLiteral("Select a shift"), 15), 0, Qt::AlignCenter);
    empty->addStretch(1);
    m_noSelection->setMinimumHeight(Scaler::h(200));
    m_detailViews->addWidget(m_noSelection);

    m_detailCard = new QWidget;
    auto* column = new QVBoxLayout(m_detailCard);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Scaler::h(10));
    auto* heading = new QHBoxLayout;
    heading->addWidget(textLabel(QStringLiteral("Shift Details"), 17, QFont::Bold, palette::darkTeal));
    heading->addStretch();
    m_detailStatus = textLabel(QString(), 12, QFont::Bold, palette::success);
    m_detailStatus->setObjectName(QStringLiteral("detailStatus"));
    heading->addWidget(m_detailStatus);
    column->addLayout(heading);

    const auto section = [column](const QString& title) {
        column->addWidget(textLabel(title, 14, QFont::Bold, palette::accentDark));
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(Scaler::h(8));
        column->addLayout(grid);
        return grid;
    };
    QGridLayout* staff = section(QStringLiteral("Staff Information"));
    // The captions double as keys. showDetails() uses the labels it looks up without a null test,
    // so a caption renamed here has to be renamed there too.
    for (const char* caption : {"Staff Name", "Duration", "Shift Start", "Shift End"})
        m_values.insert(QString::fromLatin1(caption), detailRow(staff, QString::fromLatin1(caption)));
    column->addWidget(divider());
    QGridLayout* money = section(QStringLiteral("Financial Summary"));
    for (const char* caption : {"Opening Cash", "Cash Sales", "Total Orders", "Total Sales"})
        m_values.insert(QString::fromLatin1(caption), detailRow(money, QString::fromLatin1(caption)));

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("totalCashBar"));
    // The selector names the bar, so the background and the rounding do not spread to the labels
    // inside, which are frames as well.
    bar->setStyleSheet(QStringLiteral("QFrame#totalCashBar { background: %1; border-radius: 10px; }")
                           .arg(palette::css(palette::accent, 0.1)));
    auto* barGrid = new QGridLayout(bar);
    barGrid->setContentsMargins(Scaler::w(14), Scaler::h(10), Scaler::w(14), Scaler::h(10));
    m_values.insert(QStringLiteral("Total Cash Amount"), detailRow(barGrid, QStringLiteral("Total Cash Amount"), true));
    column->addWidget(bar);
    m_detailViews->addWidget(m_detailCard);
    return card;
}

void CashRegisterScreen::applyFilters()
{
    QList<ShiftModel> shown;
    // The provider's order is kept. From here on a row number means a place in the filtered list,
    // not in the provider's: with the first two shifts filtered out, row 0 is the provider's
    // third.
    for (const ShiftModel& shift : m_shifts.shifts()) {
        if (passes(shift, m_staffQuery, m_statusFilter))
            shown.append(shift);
    }
    m_model->setRows(std::move(shown));
}

void CashRegisterScreen::refresh()
{
    applyFilters();
    m_list->refresh(m_shifts.isLoading());
    const bool loading = m_shifts.isLoading();
    m_statCards->setVisible(!loading && m_selected.has_value());
    m_details->setVisible(!loading);
    showDetails();
}

void CashRegisterScreen::showDetails()
{
    // The eyes depend on m_selected, which the model knows nothing of, so a change of selection
    // has to repaint the table itself.
    m_list->table()->viewport()->update();
    m_detailViews->setCurrentWidget(m_selected ? m_detailCard : m_noSelection);
    // Counts all shifts of the provider, whatever the filter: with 12 loaded and 3 listed it reads
    // 12. It is set before the return below, as it needs no selection.
    m_values.value(QStringLiteral("card:Total Shifts"))->setText(QString::number(m_shifts.shifts().size()));
    if (!m_selected)
        return;
    const ShiftModel& shift = *m_selected;
    // While there is no summary, the totals come from the shift record and the cash sales read 0.
    const double totalSales = m_hasSummary ? m_selectedSummary.totalSales : shift.totalSales;
    const qint64 totalOrders = m_hasSummary ? m_selectedSummary.totalOrders : shift.totalOrders;
    const double cashSales = m_hasSummary ? m_selectedSummary.cashSales : 0.0;
    m_values.value(QStringLiteral("card:Cash in Hand"))->setText(drawerFormat::money(shift.cashInHand));
    m_values.value(QStringLiteral("card:Total Sales"))->setText(drawerFormat::money(totalSales));
    m_values.value(QStringLiteral("card:Total Orders"))->setText(QString::number(totalOrders));

    m_detailStatus->setText(isActive(shift) ? QStringLiteral("Active") : QStringLiteral("Closed"));
    setTextColour(m_detailStatus, isActive(shift) ? palette::success : palette::greyText);
    m_values.value(QStringLiteral("Staff Name"))->setText(shift.userName);
    // A shift without an end is measured up to this moment, and the figure stands until the next
    // call.
    m_values.value(QStringLiteral("Duration"))
        ->setText(drawerFormat::duration(shift.startTime, shift.endTime.value_or(QDateTime::currentDateTime())));
    m_values.value(QStringLiteral("Shift Start"))->setText(drawerFormat::dateTime(shift.startTime));
    QLabel* end = m_values.value(QStringLiteral("Shift End"));
    end->setText(shift.endTime ? drawerFormat::dateTime(*shift.endTime) : kStillActive);
    setTextColour(end, shift.endTime ? palette::darkTeal : palette::success);
    m_values.value(QStringLiteral("Opening Cash"))->setText(drawerFormat::money(shift.cashInHand));
    m_values.value(QStringLiteral("Cash Sales"))->setText(drawerFormat::money(cashSales));
    m_values.value(QStringLiteral("Total Orders"))->setText(QString::number(totalOrders));
    m_values.value(QStringLiteral("Total Sales"))->setText(drawerFormat::money(totalSales));
    // Opening cash plus cash sales, so 100 and 250 give 350; the total sales play no part in it.
    m_values.value(QStringLiteral("Total Cash Amount"))->setText(drawerFormat::money(shift.cashInHand + cashSales));
}

QCoro::Task<void> CashRegisterScreen::loadData()
{
    QPointer<CashRegisterScreen> self(this);
    // A local reference to the provider: the screen may be destroyed during a wait, and reading
    // the member then would go through a dead object.
    ShiftProvider& shifts = m_shifts;
    const std::optional<User> user = m_context.users().currentUser();
    if (!user || !user->id)
        co_return;
    try {
        // The steps run in turn, with the list read last so that it can reflect the sync. An
        // exception in one skips the rest, and the selection stays as it was.
        auto opening = shifts.init();
        co_await std::move(opening);
        auto syncing = shifts.syncUnsyncedShifts();
        co_await std::move(syncing);
        auto loading = shifts.loadShifts();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ Load shifts error: %1").arg(PosError::textOf(error));
        co_return;
    }
    if (!self || shifts.shifts().isEmpty())
        co_return;
    // The first shift in the provider's order, even if the filter hides it. Since the Refresh
    // button also comes through here, a reload moves the selection back to it.
    auto selecting = select(shifts.shifts().first());
    co_await std::move(selecting);
}

QCoro::Task<void> CashRegisterScreen::selectShift(int row)
{
    if (row < 0 || row >= m_model->rows().size())
        co_return;
    auto selecting = select(m_model->rows().at(row));
    co_await std::move(selecting);
}

// The shift is taken by value: the coroutine keeps its own copy, while the refresh() below
// replaces the model's rows, which a reference from selectShift() would point into.
QCoro::Task<void> CashRegisterScreen::select(ShiftModel shift)
{
    QPointer<CashRegisterScreen> self(this);
    m_selected = shift;
    refresh();
    try {
        auto summing = ShiftProvider::summaryOf(shift);
        const ShiftSummary figures = co_await std::move(summing);
        // The answer may arrive late. If shift 4 is picked and then shift 7, the figures of 4 find
        // m_selected at 7 and are dropped; the same happens when the screen has closed.
        if (!self || !m_selected || m_selected->id != shift.id)
            co_return;
        m_selectedSummary = figures;
        m_hasSummary = true;
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ Load shift summary error: %1").arg(PosError::textOf(error));
        co_return;
    }
    showDetails();
}
