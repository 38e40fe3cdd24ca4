/*
 * Shows the mobile-load page: two tabs, SIM services and digital accounts, that share one white
 * card. The providers hold the data; when either signals a change, or a tab is chosen, the card is
 * emptied and filled again for the current tab. Row and title buttons check the user's permission
 * on click and then start a dialog or a confirmed deletion as a coroutine. Which SIMs are unfolded
 * is kept in the screen and not in the rows, so it survives a rebuild.
 */
#include "gui/dashboard_screen/mobile_load/mobile_load_screen.h"

#include "core/app_notifier.h"
#include "core/models/permission_modules.h"
#include "core/providers/app_context.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/mobile_load/add_edit_digital_account_dialog.h"
#include "gui/dashboard_screen/mobile_load/add_package_dialog.h"
#include "gui/dashboard_screen/mobile_load/add_sim_dialog.h"
#include "gui/dashboard_screen/mobile_load/edit_service_dialog.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_form.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/flow_layout.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The titles stand in the order in which simRowFor() adds its cells, so a column has to be added
// or moved in both places. The object names of the cells are separate from these titles: "Sale
// Price" heads the cell named "SalePrice".
const QStringList kSimColumns = {QStringLiteral("Name"),   QStringLiteral("Number"),     QStringLiteral("Load"),
                                 QStringLiteral("Margin"), QStringLiteral("Sale Price"), QStringLiteral("Balance"),
                                 QStringLiteral("Sync")};
// Has to follow the cell order of accountRowFor() in the same way.
const QStringList kAccountColumns = {QStringLiteral("Bank/Service"), QStringLiteral("Account Title"),
                                     QStringLiteral("Account Number"), QStringLiteral("Current Balance"),
                                     QStringLiteral("Sync")};

// Shared by the header and the rows: the other columns split the remaining width equally, so they
// line up just as long as both reserve the same width here. A scaled 96 that falls below 72 gives
// 72.
int actionWidth()
{
    return qMax(72, Scaler::w(96));
}

// Created without a parent; the layout it is added to gives it one.
QPushButton* titleButton(const QString& icon, const QString& text, const QString& name)
{
    auto* button = new QPushButton(Icons::icon(icon, QColor(palette::white)), text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                                         "8px; font-weight: bold; padding: 8px 14px; }")
                              .arg(palette::css(palette::accent)));
    return button;
}

// The button carries an icon and no text, so the tooltip is what tells the user its action.
QPushButton* rowAction(const QString& icon, QRgb colour, const QString& tip, const QString& name)
{
    auto* button = new QPushButton(Icons::icon(icon, QColor(colour)), QString());
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 4px; }"));
    return button;
}

// A cell of a row: plain text (stored text never reads as markup), named after its column.
QLabel* cell(const QString& column, const QString& text, QFont::Weight weight = QFont::Normal,
             QRgb colour = palette::blueGrey)
{
    auto* label = new ElidedLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("cell_") + column);
    QFont font = label->font();
    font.setPixelSize(qMax(11, Scaler::sp(13)));
    font.setWeight(weight);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

// The last cells of a row: its sync badge, then its edit and delete buttons (answered).
void addTail(QHBoxLayout* layout, QWidget* row, bool synced, QPushButton** edit, QPushButton** remove)
{
    // The badge sits in a wrapper with a stretch behind it, so it keeps its own size at the left
    // while the wrapper takes the column's full share.
    auto* sync = new QWidget(row);
    auto* syncLayout = new QHBoxLayout(sync);
    syncLayout->setContentsMargins(0, 0, 0, 0);
    syncLayout->addWidget(syncChip(synced));
    syncLayout->addStretch();
    layout->addWidget(sync, 1);
    auto* actions = new QWidget(row);
    // The same fixed width as the "Action" title in headerRow().
    actions->setFixedWidth(actionWidth());
    auto* actionLayout = new QHBoxLayout(actions);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    *edit = rowAction(QStringLiteral("edit"), palette::blue, QStringLiteral("Edit"), QStringLiteral("edit"));
    *remove = rowAction(QStringLiteral("delete"), palette::danger, QStringLiteral("Delete"), QStringLiteral("delete"));
    actionLayout->addWidget(*edit);
    actionLayout->addWidget(*remove);
    layout->addWidget(actions);
}

// The centred placeholder of a tab without entries: a large icon, what is missing, and how to add
// it.
QWidget* emptyState(const QString& icon, const QString& line, const QString& hint)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("emptyState"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, Scaler::h(40), 0, Scaler::h(40));
    QLabel* glyph = iconLabel(icon, 64, palette::grey);
    glyph->setAlignment(Qt::AlignCenter);
    layout->addWidget(glyph);
    QLabel* first = textLabel(line, 16, QFont::DemiBold, palette::blueGrey);
    first->setAlignment(Qt::AlignCenter);
    layout->addWidget(first);
    QLabel* second = textLabel(hint, 13, QFont::Normal, palette::greyText);
    second->setAlignment(Qt::AlignCenter);
    layout->addWidget(second);
    return box;
}

} // namespace

// Builds the frame, title row, tabs and card, then connects the providers and selects the first
// tab. Data loading is put off until the first frame through onFirstFrame().
MobileLoadScreen::MobileLoadScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_users(context.users()), m_sims(context.serviceModule()),
      m_accounts(context.digitalBanking())
{
    setObjectName(QStringLiteral("mobileLoadScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ManagementFrame(this);
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Mobile Load"), m_users));
    m_frame->setHeader(new Header(context));
    layout->addWidget(m_frame);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    column->setSpacing(Scaler::h(16));

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_addPackage = titleButton(QStringLiteral("add_box"), QStringLiteral("Add Package"), QStringLiteral("addPackage"));
    m_addSim = titleButton(QStringLiteral("sim_card"), QStringLiteral("Add SIM"), QStringLiteral("addSim"));
    m_addAccount =
        titleButton(QStringLiteral("account_balance"), QStringLiteral("Add Account"), QStringLiteral("addAccount"));
    buttonRow->addWidget(m_addPackage);
    buttonRow->addWidget(m_addSim);
    buttonRow->addWidget(m_addAccount);
    QWidget* titleRow = ManagementFrame::titleRow(QString(), QString(), buttons);
    // The title row is created with empty texts; selectTab() fills both labels and uses these
    // pointers unchecked, so the row has to contain labels with these two names.
    m_title = titleRow->findChild<QLabel*>(QStringLiteral("pageTitle"));
    m_breadcrumb = titleRow->findChild<QLabel*>(QStringLiteral("pageSubtitle"));
    column->addWidget(titleRow);
    // The permission is asked on click and not when the page is built, so a change of rights while
    // the screen is open takes effect. The button stays enabled, and a refusal is explained by the
    // warning in allowed().
    connect(m_addPackage, &QPushButton::clicked, this, [this] {
        if (allowed(QStringLiteral("add"), QStringLiteral("packages")))
            AddPackageDialog::show(this, m_sims);
    });
    connect(m_addSim, &QPushButton::clicked, this, [this] {
        if (allowed(QStringLiteral("add"), QStringLiteral("SIMs")))
            AddSimDialog::show(this, m_sims);
    });
    // An empty optional asks openAccountDialog() for a new account.
    connect(m_addAccount, &QPushButton::clicked, this, [this] {
        if (allowed(QStringLiteral("add"), QStringLiteral("accounts")))
            openAccountDialog(std::nullopt);
    });

    auto* tabs = new QWidget;
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QString, QString>> tabTexts = {
        {QStringLiteral("sim_card"), QStringLiteral("SIM Services")},
        {QStringLiteral("account_balance_wallet"), QStringLiteral("Digital Accounts")}};
    // The position in this list is the tab number used throughout: 0 for SIMs, 1 for accounts.
    for (int i = 0; i < tabTexts.size(); ++i) {
        auto* tab = new QPushButton(tabTexts.at(i).second);
        tab->setObjectName(QStringLiteral("tab%1").arg(i));
        tab->setCheckable(true);
        tab->setAutoDefault(false);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setMinimumHeight(qMax(32, Scaler::h(44)));
        // Kept on the button so that selectTab() can draw the same icon again in another colour.
        tab->setProperty("iconName", tabTexts.at(i).first);
        connect(tab, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        tabRow->addWidget(tab, 1);
        m_tabs << tab;
    }
    column->addWidget(tabs);

    m_card = whiteCard(QStringLiteral("mobileLoadCard"));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(Scaler::w(16), Scaler::h(12), Scaler::w(16), Scaler::h(12));
    m_cardLayout->setSpacing(0);
    column->addWidget(m_card);
    column->addStretch();
    m_frame->setPage(page);

    // Both providers lead to the same refresh, whichever tab is shown; it rebuilds the current tab
    // from what the providers then hold.
    connect(&m_sims, &ServiceModuleProvider::changed, this, &MobileLoadScreen::refresh);
    connect(&m_accounts, &DigitalBankingProvider::changed, this, &MobileLoadScreen::refresh);
    m_frame->onFirstFrame([this] { loadData(); });
    // Comes last because it writes to the title labels, the title buttons, the tabs and the card
    // layout, which must exist by now.
    selectTab(0);
}

QString MobileLoadScreen::rupees(double amount)
{
    return mobileLoadForm::rupees(amount);
}

// Like rupees() but without the prefix: 1199.6 gives "1200".
QString MobileLoadScreen::plainAmount(double amount)
{
    return QString::number(std::round(amount), 'f', 0);
}

// Tests and reports in one step, so a caller just returns on false. The action serves both as the
// permission's name and as a word of the message: "delete" with "SIMs" reads "You don't have
// permission to delete SIMs."
bool MobileLoadScreen::allowed(const QString& action, const QString& what) const
{
    if (m_users.hasPermission(permissionModules::cashRegister, action))
        return true;
    AppNotifier::warning(QStringLiteral("You don't have permission to %1 %2.").arg(action, what));
    return false;
}

// Switches the texts, the title buttons and the tab styling together and then refills the card.
// m_tab is set first, as refresh() reads it to choose the content.
void MobileLoadScreen::selectTab(int tab)
{
    m_tab = tab;
    m_title->setText(tab == 0 ? QStringLiteral("Mobile Load Services") : QStringLiteral("Digital Banking"));
    m_breadcrumb->setText(tab == 0 ? QStringLiteral("Dashboard > Mobile Load")
                                   : QStringLiteral("Dashboard > Digital Banking"));
    m_addPackage->setVisible(tab == 0);
    m_addSim->setVisible(tab == 0);
    m_addAccount->setVisible(tab == 1);
    for (int i = 0; i < m_tabs.size(); ++i) {
        QPushButton* button = m_tabs.at(i);
        const bool chosen = i == tab;
        // Set for the chosen tab too: a click on a checkable button toggles it, so clicking the
        // current tab would otherwise leave it unchecked.
        button->setChecked(chosen);
        button->setIcon(
            Icons::icon(button->property("iconName").toString(), QColor(chosen ? palette::white : palette::greyText)));
        button->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                                      "border-radius: 10px; font-weight: bold; }")
                                           .arg(palette::css(palette::accent))
                                     : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid "
                                                      "%2; border-radius: 10px; }")
                                           .arg(palette::css(palette::greyText), palette::css(palette::grey)));
    }
    refresh();
}

// Loads one step after another: the SIM provider is opened before its SIMs and packages are read,
// and then the account provider in the same way. The screen fills in through the providers'
// changed signals, not from here.
QCoro::Task<void> MobileLoadScreen::loadData()
{
    QPointer<MobileLoadScreen> self(this);
    // Local references to the providers let the later steps go on without reading a member, since
    // the screen may be destroyed during a wait.
    ServiceModuleProvider& sims = m_sims;
    DigitalBankingProvider& accounts = m_accounts;
    auto opening = sims.init();
    co_await std::move(opening);
    auto loadingSims = sims.loadSims();
    co_await std::move(loadingSims);
    auto loadingPackages = sims.loadPackages();
    co_await std::move(loadingPackages);
    auto openingAccounts = accounts.init();
    co_await std::move(openingAccounts);
    auto loadingAccounts = accounts.loadAccounts();
    co_await std::move(loadingAccounts);
    Q_UNUSED(self);
}

// Empties the card completely and builds the current tab anew, so no row has to be updated in
// place. The other tab's content is not built until that tab is selected.
void MobileLoadScreen::refresh()
{
    while (QLayoutItem* item = m_cardLayout->takeAt(0)) {
        // Deferred, because a rebuild can be set off from within a click on a widget inside the
        // row being removed.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (m_tab == 0)
        fillSims(m_cardLayout);
    else
        fillAccounts(m_cardLayout);
}

// Gives each title an equal share of the width, as the cells below have, and adds the "Action"
// title itself, so the title lists leave that one out.
QWidget* MobileLoadScreen::headerRow(const QStringList& titles) const
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("headerRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(Scaler::w(8), Scaler::h(8), Scaler::w(8), Scaler::h(8));
    for (const QString& title : titles)
        layout->addWidget(textLabel(title, 13, QFont::Bold, palette::darkTeal), 1);
    QLabel* action = textLabel(QStringLiteral("Action"), 13, QFont::Bold, palette::darkTeal);
    action->setFixedWidth(actionWidth());
    layout->addWidget(action);
    return row;
}

// Picks one of three states in this order: a spinner while loading, even if older SIMs are still
// held; a hint when there are none; otherwise the header and one divided row per SIM.
void MobileLoadScreen::fillSims(QVBoxLayout* layout)
{
    if (m_sims.isLoading()) {
        auto* spinner = new Spinner;
        spinner->setObjectName(QStringLiteral("loadingState"));
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    if (m_sims.sims().isEmpty()) {
        layout->addWidget(emptyState(QStringLiteral("sim_card"), QStringLiteral("No SIM services added yet."),
                                     QStringLiteral("Click 'Add SIM' to create one")));
        return;
    }
    layout->addWidget(headerRow(kSimColumns));
    for (const Sim& sim : m_sims.sims()) {
        layout->addWidget(divider());
        layout->addWidget(simRowFor(sim));
    }
}

// Builds two parts in one block: the clickable line with the cells, and below it the strip of
// packages that unfolds. The block is named after the id, for example "simRow_7", which is how
// simRow() finds it again; a SIM without an id is named with -1.
QWidget* MobileLoadScreen::simRowFor(const Sim& sim)
{
    const qint64 id = sim.id.value_or(-1);
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("simRow_%1").arg(id));
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(0);

    auto* row = new QWidget(block);
    row->setObjectName(QStringLiteral("simLine"));
    row->setCursor(Qt::PointingHandCursor);
    // The event filter has just the watched widget to go by, so the line carries its SIM's id.
    row->setProperty("simId", id);
    // Installed on the line and not on the whole block, so clicks on the package strip do not fold
    // it.
    row->installEventFilter(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(Scaler::w(8), Scaler::h(10), Scaler::w(8), Scaler::h(10));
    auto* name = new QWidget(row);
    auto* nameLayout = new QHBoxLayout(name);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(iconLabel(QStringLiteral("sim_card"), 18, palette::accent));
    nameLayout->addWidget(cell(QStringLiteral("Name"), sim.name, QFont::DemiBold, palette::darkTeal), 1);
    layout->addWidget(name, 1);
    // Both a missing number and an empty one show as a dash.
    layout->addWidget(
        cell(QStringLiteral("Number"), sim.number && !sim.number->isEmpty() ? *sim.number : QStringLiteral("-")), 1);
    layout->addWidget(cell(QStringLiteral("Load"), rupees(sim.loadAmount)), 1);
    layout->addWidget(cell(QStringLiteral("Margin"), rupees(sim.margin)), 1);
    layout->addWidget(cell(QStringLiteral("SalePrice"), rupees(sim.salePrice), QFont::Bold, palette::darkTeal), 1);
    layout->addWidget(cell(QStringLiteral("Balance"), plainAmount(sim.balance)), 1);
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    addTail(layout, row, sim.isSynced == 1, &edit, &remove);
    // The lambda holds its own copy of the SIM, so it does not refer into the provider's list,
    // which may be replaced while the row exists.
    connect(edit, &QPushButton::clicked, this, [this, sim] {
        if (!allowed(QStringLiteral("edit"), QStringLiteral("SIMs")))
            return;
        // Package rights are read when the dialog opens and stay fixed for it. A user who may edit
        // SIMs but not add or delete still gets the dialog, with those package buttons disabled.
        EditServiceDialog::PackageRights rights;
        rights.add = m_users.hasPermission(permissionModules::cashRegister, QStringLiteral("add"));
        rights.del = m_users.hasPermission(permissionModules::cashRegister, QStringLiteral("delete"));
        EditServiceDialog::show(this, m_sims, sim, rights);
    });
    connect(remove, &QPushButton::clicked, this, [this, sim] {
        if (allowed(QStringLiteral("delete"), QStringLiteral("SIMs")))
            confirmDeleteSim(sim);
    });
    blockLayout->addWidget(row);

    auto* strip = new QWidget(block);
    strip->setObjectName(QStringLiteral("packageStrip"));
    strip->setStyleSheet(QStringLiteral("#packageStrip { background: %1; }").arg(palette::css(palette::accent, 0.05)));
    auto* flow = new FlowLayout(strip, Scaler::w(8), Scaler::h(8));
    flow->setContentsMargins(Scaler::w(40), Scaler::h(8), Scaler::w(8), Scaler::h(10));
    const QList<SimPackage> packages = m_sims.getPackagesForSim(id);
    if (packages.isEmpty()) {
        QLabel* none = textLabel(QStringLiteral("No packages added."), 12, QFont::Normal, palette::greyText);
        none->setObjectName(QStringLiteral("noPackages"));
        flow->addWidget(none);
    }
    for (const SimPackage& package : packages) {
        // Both values go into a single arg() call, so a "%2" inside a package name is not taken
        // for the price's place. A package "Monthly Super" at 1199.6 reads "Monthly Super - Rs
        // 1200".
        QLabel* label = chip(QStringLiteral("%1 - Rs %2").arg(package.name, plainAmount(package.price)), 12,
                             palette::accentDark, palette::tint(palette::accent, 0.14));
        // Package names are typed by users, so tags in them must show as text.
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("packageChip"));
        flow->addWidget(label);
    }
    // Restores the fold state after a rebuild; a SIM that was not unfolded starts closed.
    strip->setVisible(m_expanded.contains(id));
    blockLayout->addWidget(strip);
    return block;
}

// Goes through the same order of states as fillSims(): loading, empty, then the list.
void MobileLoadScreen::fillAccounts(QVBoxLayout* layout)
{
    if (m_accounts.isLoading()) {
        auto* spinner = new Spinner;
        spinner->setObjectName(QStringLiteral("loadingState"));
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    if (m_accounts.accounts().isEmpty()) {
        layout->addWidget(emptyState(QStringLiteral("account_balance_wallet"),
                                     QStringLiteral("No Digital Accounts Added."),
                                     QStringLiteral("Click 'Add Account' to setup EasyPaisa, JazzCash, etc.")));
        return;
    }
    layout->addWidget(headerRow(kAccountColumns));
    for (const DigitalAccount& account : m_accounts.accounts()) {
        layout->addWidget(divider());
        layout->addWidget(accountRowFor(account));
    }
}

// A single line without a strip to unfold, so no event filter is installed. The name "accountRow_"
// plus the id is what accountRow() searches for.
QWidget* MobileLoadScreen::accountRowFor(const DigitalAccount& account)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("accountRow_%1").arg(account.id.value_or(-1)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(Scaler::w(8), Scaler::h(10), Scaler::w(8), Scaler::h(10));
    auto* bank = new QWidget(row);
    auto* bankLayout = new QHBoxLayout(bank);
    bankLayout->setContentsMargins(0, 0, 0, 0);
    bankLayout->addWidget(iconLabel(QStringLiteral("account_balance"), 18, palette::accent));
    bankLayout->addWidget(cell(QStringLiteral("Bank"), account.bankName, QFont::DemiBold, palette::darkTeal), 1);
    layout->addWidget(bank, 1);
    layout->addWidget(cell(QStringLiteral("Title"), account.accountTitle), 1);
    layout->addWidget(cell(QStringLiteral("Number"), account.accountNumber), 1);
    layout->addWidget(cell(QStringLiteral("Balance"), rupees(account.balance), QFont::Bold, palette::success), 1);
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    addTail(layout, row, account.isSynced == 1, &edit, &remove);
    // Holds a copy of the account for the same reason as the SIM rows do.
    connect(edit, &QPushButton::clicked, this, [this, account] {
        if (allowed(QStringLiteral("edit"), QStringLiteral("accounts")))
            openAccountDialog(account);
    });
    connect(remove, &QPushButton::clicked, this, [this, account] {
        if (allowed(QStringLiteral("delete"), QStringLiteral("accounts")))
            confirmDeleteAccount(account);
    });
    return row;
}

// Gives null when the id is not listed, and also while the accounts tab is shown, since SIM rows
// exist just in their own tab.
QWidget* MobileLoadScreen::simRow(qint64 id) const
{
    return m_card->findChild<QWidget*>(QStringLiteral("simRow_%1").arg(id));
}

QWidget* MobileLoadScreen::accountRow(qint64 id) const
{
    return m_card->findChild<QWidget*>(QStringLiteral("accountRow_%1").arg(id));
}

// Takes the cell's object name, such as "SalePrice" or "Bank", and not the title in the header. It
// returns the full text even where the label shows it shortened. A null row gives an empty text,
// so the result of simRow() can be passed on directly.
QString MobileLoadScreen::cellText(const QWidget* row, const QString& column)
{
    if (!row)
        return {};
    const auto* label = row->findChild<ElidedLabel*>(QStringLiteral("cell_") + column);
    return label ? label->fullText() : QString();
}

// Records the new state first and then shows or hides the strip in place. Without a rebuild the
// line that is handling the click stays alive, and an id whose row is not shown is still
// remembered for later.
void MobileLoadScreen::toggleSim(qint64 id)
{
    if (m_expanded.contains(id))
        m_expanded.remove(id);
    else
        m_expanded.insert(id);
    if (QWidget* row = simRow(id)) {
        if (auto* strip = row->findChild<QWidget*>(QStringLiteral("packageStrip")))
            strip->setVisible(m_expanded.contains(id));
    }
}

// Unfolds a SIM on release of the left button over its line. The edit and delete buttons accept
// their own clicks, so those do not reach the line. Returning true ends the event here; other
// events pass on to the default handling.
bool MobileLoadScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QStringLiteral("simLine")) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            toggleSim(watched->property("simId").toLongLong());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the SIM by value because the coroutine outlives the click, and with it possibly the row
// whose lambda held the original.
QCoro::Task<void> MobileLoadScreen::confirmDeleteSim(Sim sim)
{
    QPointer<MobileLoadScreen> self(this);
    // Fetched before the first wait, so that the deletion and the error text do not have to go
    // through the screen.
    ServiceModuleProvider& sims = m_sims;
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Delete SIM"),
                                     QStringLiteral("Are you sure you want to delete '%1'?").arg(sim.name));
    if (!co_await std::move(asking))
        co_return;
    auto deleting = sims.deleteSim(sim.id.value_or(-1));
    const bool deleted = co_await std::move(deleting);
    // Without the screen no message is shown, though the deletion itself has been carried out or
    // refused by then.
    if (!self)
        co_return;
    if (deleted)
        AppNotifier::success(QStringLiteral("SIM deleted"));
    else
        AppNotifier::error(sims.error().value_or(QStringLiteral("Failed to delete SIM")));
}

// Follows confirmDeleteSim(), but shows a fixed text on failure and asks the provider to load the
// accounts again after a success.
QCoro::Task<void> MobileLoadScreen::confirmDeleteAccount(DigitalAccount account)
{
    QPointer<MobileLoadScreen> self(this);
    DigitalBankingProvider& accounts = m_accounts;
    auto asking = ConfirmDialog::ask(
        this, QStringLiteral("Delete Account"),
        QStringLiteral("Are you sure you want to delete '%1'? This will not affect transaction history but will "
                       "remove the account from the list.")
            .arg(account.bankName));
    if (!co_await std::move(asking))
        co_return;
    auto deleting = accounts.deleteAccount(account.id.value_or(-1));
    const bool deleted = co_await std::move(deleting);
    if (!self)
        co_return;
    if (!deleted) {
        AppNotifier::error(QStringLiteral("Failed to delete account"));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Account deleted"));
    auto reloading = accounts.loadAccounts();
    co_await std::move(reloading);
}

// Opens the same dialog for both uses: without an account it adds one, with an account it edits
// that one. The list is then loaded again without asking whether the dialog was saved or
// cancelled.
QCoro::Task<void> MobileLoadScreen::openAccountDialog(std::optional<DigitalAccount> account)
{
    QPointer<MobileLoadScreen> self(this);
    DigitalBankingProvider& accounts = m_accounts;
    // Noted before the account is moved into the dialog, as the choice after the wait depends on
    // it.
    const bool editing = account.has_value();
    auto showing = AddEditDigitalAccountDialog::show(this, accounts, std::move(account));
    co_await std::move(showing);
    // After an add the list reloads only while the screen is open; after an edit in any case.
    if (!self && !editing)
        co_return;
    auto reloading = accounts.loadAccounts();
    co_await std::move(reloading);
}
