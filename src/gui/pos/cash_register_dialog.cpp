/*
 * Shows the state of a cash shift in a stack of two views, one to start a shift and one to follow
 * and close it, and picks the view by whether the shift provider has a current shift. The changed
 * signals of both providers lead to refresh, which rewrites the labels from the providers, so the
 * dialog keeps no figures of its own. Starting and closing are coroutines that call the provider
 * and report the outcome; after each wait they check that the dialog still exists. The stack has a
 * fixed height, so a change that makes a view taller or shorter must be followed by fitView.
 */
#include "gui/pos/cash_register_dialog.h"

#include "core/app_notifier.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "gui/pos/drawer_format.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/labels.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width before scaling; the constructor uses at least 360.
constexpr int kDesignWidth = 480;

// A row of a caption at the left and its value at the right; answers the value label.
QLabel* addFigureRow(QGridLayout* grid, const QString& caption, const QString& name, bool bold = false)
{
    // An empty QGridLayout already reports one row, so the first figure goes into row 1 and row 0
    // stays empty. Each later call gets the next free row, so the order of the calls is the order
    // on screen.
    const int row = grid->rowCount();
    grid->addWidget(textLabel(caption, 14, QFont::Medium, palette::blueGrey), row, 0);
    QLabel* value = textLabel(QString(), 14, bold ? QFont::Bold : QFont::DemiBold, palette::darkTeal);
    value->setObjectName(name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(value, row, 1);
    return value;
}

// QLabel derives from QFrame, so a rule for plain QFrame would draw a box around every label
// inside as well; the name in the selector keeps it to this frame. The box has no parent until the
// caller adds it to a layout.
QFrame* tintedBox(const QString& name, QRgb colour)
{
    auto* box = new QFrame;
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                           .arg(name, palette::css(colour, 0.08), palette::css(colour, 0.3)));
    return box;
}

} // namespace

// The user labels and both views must be built before the first refresh, because it writes to
// widgets in all of them.
CashRegisterDialog::CashRegisterDialog(QWidget* parent, ShiftProvider& shifts, UserProvider& users)
    : DimmedDialog(parent, qMax(Scaler::w(kDesignWidth), 360)), m_shifts(shifts), m_users(users)
{
    setObjectName(QStringLiteral("cashRegisterDialog"));
    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Cash Register"), &m_close);

    QFrame* userBox = tintedBox(QStringLiteral("userBox"), palette::accent);
    auto* userGrid = new QGridLayout(userBox);
    userGrid->setContentsMargins(Scaler::w(14), Scaler::h(10), Scaler::w(14), Scaler::h(10));
    m_userValue = addFigureRow(userGrid, QStringLiteral("User / Staff:"), QStringLiteral("userValue"), true);
    m_roleValue = addFigureRow(userGrid, QStringLiteral("Role:"), QStringLiteral("roleValue"));
    layout->addWidget(userBox);

    m_views = new QStackedWidget(panel());
    m_startView = buildStartView();
    m_activeView = buildActiveView();
    m_views->addWidget(m_startView);
    m_views->addWidget(m_activeView);
    layout->addWidget(m_views);

    // With the dialog as receiver these connections end when it is destroyed, so a provider that
    // lives longer does not call into it.
    connect(&m_shifts, &ShiftProvider::changed, this, &CashRegisterDialog::refresh);
    connect(&m_users, &UserProvider::changed, this, &CashRegisterDialog::refresh);
    // The signals tell only of later changes, so the present state is read once here.
    refresh();
}

QCoro::Task<void> CashRegisterDialog::show(QWidget* parent, ShiftProvider& shifts, UserProvider& users)
{
    // The parent may destroy the dialog during the wait. The guarded pointer then turns null and
    // the deletion below is skipped.
    QPointer<CashRegisterDialog> dialog = new CashRegisterDialog(parent, shifts, users);
    auto answering = AwaitedDialog::open(dialog);
    co_await std::move(answering);
    if (dialog)
        dialog->deleteLater();
}

// The match is exact and case-sensitive, so "Owner" with a capital gives "-". The null string that
// refresh passes when nobody is signed in falls through to "-" too.
QString CashRegisterDialog::roleText(const QString& role)
{
    if (role == QStringLiteral("owner"))
        return QStringLiteral("Owner");
    if (role == QStringLiteral("admin"))
        return QStringLiteral("Admin");
    if (role == QStringLiteral("staff"))
        return QStringLiteral("Staff");
    return QStringLiteral("-");
}

bool CashRegisterDialog::showsActiveView() const
{
    return m_views->currentWidget() == m_activeView;
}

// The view is created without a parent; the stack takes it over when the constructor adds it.
QWidget* CashRegisterDialog::buildStartView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, Scaler::h(4), 0, 0);
    column->setSpacing(Scaler::h(10));
    column->addWidget(textLabel(QStringLiteral("Start New Shift"), 17, QFont::Bold, palette::darkTeal));
    column->addWidget(textLabel(QStringLiteral("Cash in Hand (Rs)"), 13, QFont::Medium, palette::blueGrey));
    // The line edit comes back through the last argument, which is what sets m_openingCash for
    // startShift to read.
    column->addWidget(drawerFormat::amountField(view, QStringLiteral("Enter opening cash amount"),
                                                QStringLiteral("openingCashField"), &m_openingCash));
    m_start = new BusyButton(QStringLiteral("Start Shift"), view);
    m_start->setObjectName(QStringLiteral("startShiftButton"));
    m_start->setMinimumHeight(qMax(32, Scaler::h(46)));
    m_start->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                                          "10px; font-weight: bold; } QPushButton:disabled { background: %2; }")
                               .arg(palette::css(palette::accent), palette::css(palette::grey)));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without an
    // owner.
    connect(m_start, &QPushButton::clicked, this, [this] { startShift(); });
    column->addWidget(m_start);
    return view;
}

// Builds the labels empty; refresh fills them whenever there is a shift. As with the start view,
// the stack becomes the parent.
QWidget* CashRegisterDialog::buildActiveView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, Scaler::h(4), 0, 0);
    column->setSpacing(Scaler::h(10));

    QFrame* info = tintedBox(QStringLiteral("shiftInfo"), palette::success);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->setContentsMargins(Scaler::w(14), Scaler::h(10), Scaler::w(14), Scaler::h(10));
    m_shiftStart = addFigureRow(infoGrid, QStringLiteral("Shift Start:"), QStringLiteral("shiftStartValue"));
    m_status = addFigureRow(infoGrid, QStringLiteral("Status:"), QStringLiteral("statusValue"), true);
    // The colour is set once and stays the same whatever status text refresh puts here.
    setTextColour(m_status, palette::success);
    column->addWidget(info);

    auto* figures = new QGridLayout;
    m_cashInHand = addFigureRow(figures, QStringLiteral("Cash in Hand"), QStringLiteral("cashInHandValue"));
    m_totalOrders = addFigureRow(figures, QStringLiteral("Total Orders"), QStringLiteral("totalOrdersValue"));
    m_cashSales = addFigureRow(figures, QStringLiteral("Cash Sales"), QStringLiteral("cashSalesValue"));
    m_totalSales = addFigureRow(figures, QStringLiteral("Total Sales"), QStringLiteral("totalSalesValue"));
    column->addLayout(figures);

    QFrame* total = tintedBox(QStringLiteral("totalCashBar"), palette::accent);
    auto* totalRow = new QGridLayout(total);
    totalRow->setContentsMargins(Scaler::w(14), Scaler::h(10), Scaler::w(14), Scaler::h(10));
    m_expected = addFigureRow(totalRow, QStringLiteral("Total Cash Amount"), QStringLiteral("totalCashValue"), true);
    column->addWidget(total);

    column->addWidget(textLabel(QStringLiteral("Counted Cash (Rs)"), 13, QFont::Medium, palette::blueGrey));
    column->addWidget(drawerFormat::amountField(view, QStringLiteral("Count the drawer (optional)"),
                                                QStringLiteral("countedCashField"), &m_countedCash));
    // Typing changes only the variance, so it runs updateVariance alone and not the whole refresh.
    connect(m_countedCash, &QLineEdit::textChanged, this, &CashRegisterDialog::updateVariance);

    // A widget of its own around caption and amount lets updateVariance show or hide both in one
    // step.
    m_varianceRow = new QWidget(view);
    m_varianceRow->setObjectName(QStringLiteral("varianceRow"));
    auto* varianceLayout = new QHBoxLayout(m_varianceRow);
    varianceLayout->setContentsMargins(0, 0, 0, 0);
    m_varianceLabel = textLabel(QString(), 14, QFont::DemiBold, palette::success);
    m_varianceLabel->setObjectName(QStringLiteral("varianceLabel"));
    m_varianceAmount = textLabel(QString(), 14, QFont::Bold, palette::success);
    m_varianceAmount->setObjectName(QStringLiteral("varianceAmount"));
    varianceLayout->addWidget(m_varianceLabel);
    varianceLayout->addStretch();
    varianceLayout->addWidget(m_varianceAmount);
    column->addWidget(m_varianceRow);

    auto* buttons = new QHBoxLayout;
    m_refresh = new QPushButton(Icons::icon(QStringLiteral("refresh"), QColor(palette::accent)),
                                QStringLiteral("Refresh"), view);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    // Neither this button nor "Close Shift" is auto-default, so Enter in the counted cash field
    // neither reloads the figures nor closes the shift.
    m_refresh->setAutoDefault(false);
    m_refresh->setMinimumHeight(qMax(32, Scaler::h(44)));
    m_refresh->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                                            "border-radius: 10px; font-weight: bold; }")
                                 .arg(palette::css(palette::accent)));
    // No label is touched here; the labels are rewritten when the provider's changed signal runs
    // refresh.
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_shifts.refreshSummary(); });
    m_closeShift = new QPushButton(Icons::icon(QStringLiteral("logout"), QColor(palette::white)),
                                   QStringLiteral("Close Shift"), view);
    m_closeShift->setObjectName(QStringLiteral("closeShiftButton"));
    m_closeShift->setAutoDefault(false);
    m_closeShift->setMinimumHeight(qMax(32, Scaler::h(44)));
    m_closeShift->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                               "border-radius: 10px; font-weight: bold; } "
                                               "QPushButton:disabled { background: %2; }")
                                    .arg(palette::css(palette::warning), palette::css(palette::grey)));
    connect(m_closeShift, &QPushButton::clicked, this, [this] { closeShift(); });
    buttons->addWidget(m_refresh, 1);
    buttons->addWidget(m_closeShift, 1);
    column->addLayout(buttons);
    return view;
}

// Runs after every change of either provider and around the start of a shift, so it must stay safe
// to repeat: it only copies state into widgets and starts no operation.
void CashRegisterDialog::refresh()
{
    const std::optional<User> user = m_users.currentUser();
    const QString role = roleText(user ? user->role : QString());
    // With nobody signed in the line reads "Unknown (-)". A signed-in user whose name is null also
    // shows as "Unknown", but with the role.
    const QString name = user && !user->name.isNull() ? user->name : QStringLiteral("Unknown");
    m_userValue->setText(name + QStringLiteral(" (") + role + QStringLiteral(")"));
    m_roleValue->setText(role);

    const std::optional<ShiftModel>& shift = m_shifts.currentShift();
    m_views->setCurrentWidget(shift ? m_activeView : m_startView);
    // Enter starts the shift in the start view; the active view has no default action.
    m_start->setDefault(!shift);
    // The busy state comes from m_isStarting, not from the provider, so startShift has to set or
    // clear the flag before it calls refresh.
    m_start->setBusy(m_isStarting);
    m_start->setEnabled(!m_isStarting);
    // Without a shift the figures keep their last text, which is not seen because the start view
    // is in front.
    if (shift) {
        const ShiftSummary& summary = m_shifts.summary();
        m_shiftStart->setText(drawerFormat::dateTime(shift->startTime));
        m_status->setText(shift->status.toUpper());
        m_cashInHand->setText(drawerFormat::money(shift->cashInHand));
        m_totalOrders->setText(QString::number(summary.totalOrders));
        m_cashSales->setText(drawerFormat::money(summary.cashSales));
        m_totalSales->setText(drawerFormat::money(summary.totalSales));
        m_expected->setText(drawerFormat::money(m_shifts.expectedCash()));
        // Closing is held off while the provider is loading, as it stood at this refresh.
        m_closeShift->setEnabled(!m_shifts.isLoading());
        // The expected cash may have moved while the typed count stayed. A count of 5200 is 200
        // over an expected 5000, but 100 short once a sale raises that to 5300.
        updateVariance();
    }
    // Needed even after updateVariance, which fits the stack only when the variance row appears or
    // disappears, while this refresh may have switched views.
    fitView();
}

// Left to itself, a QStackedWidget asks for the room of its largest page, which would leave a gap
// under the smaller view.
void CashRegisterDialog::fitView()
{
    // The stack is as tall as the view it shows, which grows and shrinks with the variance row.
    QWidget* view = m_views->currentWidget();
    // Drops the layout's cached sizes and lays it out again, so that the hint read next already
    // counts a row just shown or hidden.
    view->layout()->invalidate();
    view->layout()->activate();
    m_views->setFixedHeight(view->sizeHint().height());
}

void CashRegisterDialog::updateVariance()
{
    const std::optional<double> counted = drawerFormat::amountOf(m_countedCash->text());
    // A variance needs both a count that parses and a running shift; otherwise the row is hidden
    // and its old text is left as it is.
    const bool shows = counted.has_value() && m_shifts.currentShift().has_value();
    // isVisible would be false while the dialog or the active view is not on screen, as during the
    // constructor. isVisibleTo asks only whether the row itself is hidden within its view, so the
    // comparison holds then too.
    if (m_varianceRow->isVisibleTo(m_activeView) != shows) {
        m_varianceRow->setVisible(shows);
        fitView();
    }
    if (!shows)
        return;
    // A count of 4950 against an expected 5000 gives -50, captioned "short" in the danger colour,
    // and the amount keeps its sign. An exact match gives 0 and counts as "over".
    const double variance = *counted - m_shifts.expectedCash();
    const bool over = variance >= 0;
    const QRgb colour = over ? palette::success : palette::danger;
    m_varianceLabel->setText(QStringLiteral("Variance (") + (over ? QStringLiteral("over") : QStringLiteral("short")) +
                             QStringLiteral(")"));
    m_varianceAmount->setText(drawerFormat::money(variance));
    setTextColour(m_varianceLabel, colour);
    setTextColour(m_varianceAmount, colour);
}

// All input is checked before the first wait, so a refused start leaves the flag, the button and
// the typed text unchanged.
QCoro::Task<void> CashRegisterDialog::startShift()
{
    // A second call while the first still waits for the provider ends here, so one shift is not
    // started twice.
    if (m_isStarting)
        co_return;
    const std::optional<User> user = m_users.currentUser();
    if (!user || !user->id) {
        AppNotifier::error(QStringLiteral("User not found"));
        co_return;
    }
    const QString text = m_openingCash->text();
    // Empty text is told apart from text that does not parse only to give the cashier a more
    // fitting message.
    if (text.isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please enter cash in hand amount"));
        co_return;
    }
    const std::optional<double> amount = drawerFormat::amountOf(text);
    if (!amount) {
        AppNotifier::warning(QStringLiteral("Invalid amount"));
        co_return;
    }
    QPointer<CashRegisterDialog> self(this);
    ShiftProvider& shifts = m_shifts;
    // The flag goes first because refresh reads it to turn the button busy and disabled.
    m_isStarting = true;
    refresh();
    auto starting = shifts.startShift(*user->id, user->name, *amount);
    const bool started = co_await std::move(starting);
    // With the dialog gone no member may be touched, and neither success nor failure is announced.
    if (!self)
        co_return;
    // Cleared before refresh, so the button becomes usable again after a failure. After a success
    // the same call brings up the active view if the provider now has a shift.
    m_isStarting = false;
    refresh();
    if (started)
        AppNotifier::success(QStringLiteral("Shift started successfully!"));
    else
        AppNotifier::error(shifts.error().value_or(QStringLiteral("Failed to start shift")));
}

// Waits twice, for the answer to the question and then for the provider, and the dialog may vanish
// during either wait, so it is checked after both.
QCoro::Task<void> CashRegisterDialog::closeShift()
{
    QPointer<CashRegisterDialog> self(this);
    ShiftProvider& shifts = m_shifts;
    auto asking =
        ConfirmDialog::ask(this, QStringLiteral("Close Shift?"),
                           QStringLiteral("Are you sure you want to close this shift?"), QStringLiteral("Close Shift"));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    // Read after the confirmation, so it is the count in the field at that moment. Text that does
    // not parse is passed on as no count and does not stop the closing.
    const std::optional<double> counted = drawerFormat::amountOf(m_countedCash->text());
    auto closing = shifts.closeShift(counted);
    const bool closed = co_await std::move(closing);
    if (!self)
        co_return;
    if (closed) {
        AppNotifier::success(QStringLiteral("Shift closed successfully!"));
        // Accepting ends the wait in show, which then deletes the dialog. After a failure the
        // dialog stays open with the count still typed, ready for another try.
        accept();
    } else {
        AppNotifier::error(shifts.error().value_or(QStringLiteral("Failed to close shift")));
    }
}
