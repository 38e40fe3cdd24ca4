/*
 * Shows the settings page in one of four modes and follows the settings holder as it changes. Each
 * changed signal runs refresh, which works out the mode, rebuilds the body when the mode is new,
 * and otherwise updates only the parts that depend on the holder. In first-run mode the sections
 * sit in slots that fold to a tile once saved, and a footer offers to finish the setup; in normal
 * mode all sections and the password card are listed. Loading starts after the first frame, and
 * its outcome is read back from the holder.
 */
#include "gui/dashboard_screen/settings/settings_screen.h"

#include "core/app_notifier.h"
#include "gui/dashboard_screen/settings/business_section.h"
#include "gui/widgets/busy_button.h"
#include "gui/dashboard_screen/settings/password_section.h"
#include "gui/dashboard_screen/settings/receipt_section.h"
#include "gui/dashboard_screen/settings/security_section.h"
#include "gui/widgets/settings_form.h"
#include "gui/dashboard_screen/settings/tax_section.h"
#include "core/providers/app_context.h"
#include "core/providers/settings_provider.h"
#include "core/providers/user_provider.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double screenPadding = 24;
constexpr double contentMaxWidth = 1040;

// One section of the first-run setup. The key names its slot and tile and is the entry used in
// m_slots, m_slotFolded and m_savedKeys, so it has to be unique.
struct SetupSection
{
    QString key;
    QString tileTitle;
};

// The order here is the order on the page. firstRunSlotContent compares these keys by their text,
// so a new entry needs a branch there too; without one it would get the security section.
const QList<SetupSection>& setupSections()
{
    static const QList<SetupSection> sections = {
        {QStringLiteral("business"), QStringLiteral("Business Information")},
        {QStringLiteral("receipt"), QStringLiteral("Receipt & Printing")},
        {QStringLiteral("tax"), QStringLiteral("Tax & Currency")},
        {QStringLiteral("security"), QStringLiteral("Security & PIN")},
    };
    return sections;
}

// `colour` at `opacity` laid on white, so a tint reads the same on any ground.
QColor onWhite(QRgb colour, double opacity)
{
    const QColor tint = QColor::fromRgb(colour);
    // Blends one channel with white. At opacity 0.08 a channel of 0 becomes 255 * 0.92 = 234.6,
    // rounded to 235, while a channel of 255 stays 255.
    const auto mix = [opacity](int channel) { return qRound(255 * (1 - opacity) + channel * opacity); };
    return QColor(mix(tint.red()), mix(tint.green()), mix(tint.blue()));
}

// The note of first-run mode on the options that stay locked until their data is given.
QWidget* buildDependencyNote()
{
    auto* note = new QFrame;
    note->setObjectName(QStringLiteral("dependencyNote"));
    note->setStyleSheet(
        QStringLiteral("QFrame#dependencyNote { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(onWhite(palette::warning, 0.08).name(), palette::css(palette::warning)));
    auto* layout = new QHBoxLayout(note);
    layout->addWidget(iconLabel(QStringLiteral("info_outline"), 22, palette::warning), 0, Qt::AlignTop);
    const QStringList lines = {
        QStringLiteral("Some options are disabled because required data is missing."),
        QString(),
        QStringLiteral("• Printer → Select printer type first"),
        QStringLiteral("• Logo → Upload in Business Settings"),
        QStringLiteral("• Phone & Address → Add in Business Settings"),
        QStringLiteral("• Tax Breakdown → Configure Tax Settings (currency, tax %, enable tax)"),
        QString(),
        QStringLiteral("These options will automatically unlock once configured."),
    };
    QLabel* text = SettingsForm::label(lines.join(QLatin1Char('\n')), palette::blueGrey, 13);
    text->setObjectName(QStringLiteral("dependencyNoteText"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    Scaler::onRescale(note, [layout] {
        layout->setContentsMargins(Scaler::w(16), Scaler::h(14), Scaler::w(16), Scaler::h(14));
        layout->setSpacing(Scaler::w(12));
    });
    return note;
}

} // namespace

SettingsScreen::SettingsScreen(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("settingsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ManagementFrame(this);
    m_frame->scrollArea()->setObjectName(QStringLiteral("settingsScroll"));
    m_frame->setHeader(new Header(m_context));
    // After the first frame, so the screen shows at once with what the holder already holds.
    m_frame->onFirstFrame([this] { setUp(); });
    layout->addWidget(m_frame);

    // setUp and refresh both use m_holder. The callback given to the frame above may name setUp
    // before this line because it runs later, but refresh has to come after it.
    m_holder = &m_context.settings();
    connect(m_holder, &SettingsProvider::changed, this, &SettingsScreen::refresh);
    refresh();
}

// Nothing is returned to the screen from here; what the load changes is picked up by refresh
// through the holder's state.
QCoro::Task<void> SettingsScreen::setUp()
{
    auto loading = m_holder->initAndLoad();
    co_await std::move(loading);
}

// The modes are tested by rank: a missing right hides everything, then loading, then an unfinished
// setup. The body is rebuilt only when the mode changes, so a changed signal caused by typing
// leaves the sections, their focus and the scroll position alone.
void SettingsScreen::refresh()
{
    const bool hasRight = m_context.users().hasPermission(QStringLiteral("settings"), QStringLiteral("edit"));
    const bool setUp = m_holder->isSetupComplete();
    Mode mode = Mode::normal;
    if (!hasRight)
        mode = Mode::noPermission;
    else if (m_holder->isLoading())
        mode = Mode::loading;
    else if (!setUp)
        mode = Mode::firstRun;

    updateSideMenu(setUp);
    if (!m_built || mode != m_mode)
        rebuildBody(mode);
    else if (mode == Mode::firstRun)
        updateFirstRunSlots();
    updateSyncIndicator();
    updateStickyFooter();
}

// The side menu is there only once the setup is complete. Comparing with what the frame holds
// means a new menu is made on a real change and not on each refresh.
void SettingsScreen::updateSideMenu(bool setUp)
{
    if (setUp != (m_frame->sideMenu() != nullptr))
        m_frame->setSideMenu(setUp ? new SideMenu(QStringLiteral("Settings"), m_context.users()) : nullptr);
}

// Clears the pointers into the old page and footer before the new ones are built, because the
// builders set them again and the update methods take null to mean that the part is not shown.
// m_savedKeys is left alone, so sections saved earlier come back folded after a rebuild.
void SettingsScreen::rebuildBody(Mode mode)
{
    m_built = true;
    m_mode = mode;
    // The frame drops replaced widgets later: a section may be inside its own save handler now.
    m_footerText = nullptr;
    m_finish = nullptr;
    m_syncIcon = nullptr;
    m_syncText = nullptr;
    m_slots.clear();
    m_slotFolded.clear();

    QWidget* body = nullptr;
    switch (mode) {
    case Mode::noPermission:
        body = buildNoPermissionView();
        break;
    // No section exists while loading. Going to this mode and back makes the sections anew, which
    // matters for BusinessSection, as it fills its fields once when it is made.
    case Mode::loading: {
        body = new QWidget;
        body->setObjectName(QStringLiteral("settingsLoading"));
        auto* layout = new QVBoxLayout(body);
        auto* spinner = new Spinner;
        spinner->setObjectName(QStringLiteral("settingsSpinner"));
        spinner->setDiameter(40);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        break;
    }
    case Mode::firstRun:
    case Mode::normal:
        body = buildSections(mode == Mode::firstRun);
        break;
    }
    m_frame->setPage(body);
    m_frame->setFooter(mode == Mode::firstRun ? buildStickyFooter() : nullptr);
}

QWidget* SettingsScreen::buildSections(bool firstRun)
{
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addStretch(1);
    // The stretch of 1000 against 1 on either side gives the content nearly the whole row: of 1002
    // pixels it gets about 1000. Once it reaches its maximum width, the two side stretches share
    // the rest equally and keep it centred.
    pageLayout->addWidget(content, 1000);
    pageLayout->addStretch(1);
    Scaler::onRescale(page, [pageLayout, layout, content] {
        const int x = Scaler::w(screenPadding);
        const int y = Scaler::h(screenPadding);
        pageLayout->setContentsMargins(x, y, x, y);
        layout->setSpacing(Scaler::h(20));
        content->setMaximumWidth(Scaler::w(contentMaxWidth));
    });

    if (firstRun)
        layout->addWidget(buildDependencyNote());

    auto* indicator = new QWidget;
    indicator->setObjectName(QStringLiteral("syncIndicator"));
    auto* indicatorLayout = new QHBoxLayout(indicator);
    indicatorLayout->setContentsMargins(0, 0, 0, 0);
    m_syncIcon = new QLabel;
    m_syncIcon->setObjectName(QStringLiteral("syncIcon"));
    m_syncText = SettingsForm::label(QString(), palette::success, 14, QFont::DemiBold);
    m_syncText->setObjectName(QStringLiteral("syncText"));
    indicatorLayout->addWidget(m_syncIcon);
    indicatorLayout->addWidget(m_syncText);
    QWidget* titleRow = ManagementFrame::titleRow(
        QStringLiteral("Settings"), QStringLiteral("Manage your store branding"), indicator, 26, 14, Qt::AlignBottom);
    // The labels are found by the object names that titleRow gives them, so a change of those
    // names has to be made here as well.
    titleRow->findChild<QLabel*>(QStringLiteral("pageTitle"))->setObjectName(QStringLiteral("settingsTitle"));
    titleRow->findChild<QLabel*>(QStringLiteral("pageSubtitle"))->setObjectName(QStringLiteral("settingsSubtitle"));
    layout->addWidget(titleRow);

    // Slots start empty and are filled by updateFirstRunSlots. As each slot is a widget of its
    // own, one section can be swapped for its tile without disturbing what is typed in the others.
    if (firstRun) {
        for (const SetupSection& section : setupSections()) {
            auto* slot = new QWidget;
            slot->setObjectName(section.key + QStringLiteral("Slot"));
            auto* slotLayout = new QVBoxLayout(slot);
            slotLayout->setContentsMargins(0, 0, 0, 0);
            m_slots.insert(section.key, slot);
            layout->addWidget(slot);
        }
        updateFirstRunSlots();
    } else {
        layout->addWidget(new BusinessSection(*m_holder));
        layout->addWidget(new ReceiptSection(*m_holder));
        layout->addWidget(new SecuritySection(*m_holder));
        layout->addWidget(new TaxSection(*m_holder));
        layout->addWidget(new PasswordSection(m_context.users()));
    }
    layout->addStretch(1);
    return page;
}

// Gives a folded tile for a saved key and the live section for any other, or null for a key that
// is not in setupSections. The last return serves "security", the one key left after the three
// comparisons.
QWidget* SettingsScreen::firstRunSlotContent(const QString& key)
{
    for (const SetupSection& section : setupSections()) {
        if (section.key != key)
            continue;
        if (m_savedKeys.contains(key))
            return collapsedTile(key, section.tileTitle);
        // The key is captured by value because the section keeps this callback long after the call
        // has ended.
        const auto onSaved = [this, key] { markSaved(key); };
        if (key == QLatin1String("business"))
            return new BusinessSection(*m_holder, onSaved);
        if (key == QLatin1String("receipt"))
            return new ReceiptSection(*m_holder, onSaved);
        if (key == QLatin1String("tax"))
            return new TaxSection(*m_holder, onSaved);
        return new SecuritySection(*m_holder, onSaved);
    }
    return nullptr;
}

// m_slotFolded remembers what each slot shows, and a key missing from it means the slot was never
// filled. If "tax" is recorded as false and has since been saved, only that slot is emptied and
// given its tile; the others are skipped.
void SettingsScreen::updateFirstRunSlots()
{
    for (auto slot = m_slots.cbegin(); slot != m_slots.cend(); ++slot) {
        const QString& key = slot.key();
        const bool folded = m_savedKeys.contains(key);
        if (m_slotFolded.contains(key) && m_slotFolded.value(key) == folded)
            continue;
        m_slotFolded.insert(key, folded);
        QLayout* layout = slot.value()->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                // The old widget may be the section whose save callback led here, or the tile
                // whose Edit button was clicked, so it is hidden now and deleted once control is
                // back in the event loop.
                old->hide();
                old->deleteLater();
            }
            // takeAt hands the layout item over to the caller. Deleting it does not delete the
            // widget it held.
            delete item;
        }
        layout->addWidget(firstRunSlotContent(key));
    }
}

// Stands in for a section that has been saved. The Edit button carries its own copy of the key, as
// the argument is gone by the time of a click.
QWidget* SettingsScreen::collapsedTile(const QString& key, const QString& title)
{
    auto* tile = new QFrame;
    tile->setObjectName(key + QStringLiteral("Tile"));
    tile->setProperty("card", true);
    auto* layout = new QHBoxLayout(tile);
    layout->addWidget(iconLabel(QStringLiteral("check_circle"), 22, palette::success));
    QLabel* text = SettingsForm::label(title + QStringLiteral(" — Saved"), palette::darkTeal, 15, QFont::DemiBold);
    text->setObjectName(QStringLiteral("tileText"));
    layout->addWidget(text, 1);
    auto* edit = new QPushButton(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("tileEditButton"));
    edit->setProperty("variant", QStringLiteral("text"));
    layout->addWidget(edit);
    Scaler::onRescale(tile, [layout, edit] {
        layout->setContentsMargins(Scaler::w(20), Scaler::h(12), Scaler::w(12), Scaler::h(12));
        layout->setSpacing(Scaler::w(12));
        edit->setFont(Scaler::font(SettingsForm::textSize, QFont::DemiBold));
    });
    connect(edit, &QPushButton::clicked, this, [this, key] { editSection(key); });
    return tile;
}

// Calls refresh rather than just updating the slots, because a save can also change the mode, the
// sync indicator and the footer.
void SettingsScreen::markSaved(const QString& key)
{
    m_savedKeys.insert(key);
    refresh();
}

// Only unfolds the section. The settings already saved are not touched, and the section made for
// the slot shows what the holder has.
void SettingsScreen::editSection(const QString& key)
{
    m_savedKeys.remove(key);
    refresh();
}

// Judges by the saved settings and not by the working copy, so unsaved typing does not alter the
// indicator. Without saved settings it reads "Not Synced". The pointers are null in the
// no-permission and loading modes, which have no title row.
void SettingsScreen::updateSyncIndicator()
{
    if (!m_syncIcon || !m_syncText)
        return;
    const std::optional<Settings> saved = m_holder->savedSettings();
    const bool synced = saved && saved->isSynced == 1;
    const QRgb colour = synced ? palette::success : palette::danger;
    const int size = Scaler::sp(20);
    m_syncIcon->setPixmap(
        Icons::pixmap(synced ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off"), size, QColor(colour)));
    m_syncIcon->setFixedSize(size, size);
    m_syncText->setText(synced ? QStringLiteral("Synced") : QStringLiteral("Not Synced"));
    QPalette colours = m_syncText->palette();
    colours.setColor(QPalette::WindowText, QColor(colour));
    m_syncText->setPalette(colours);
}

// The text is left empty and the button in its initial state here. refresh calls
// updateStickyFooter right after the body is built, and that sets both.
QWidget* SettingsScreen::buildStickyFooter()
{
    auto* footer = new QFrame;
    footer->setObjectName(QStringLiteral("setupFooter"));
    footer->setProperty("band", QStringLiteral("footer"));
    auto* layout = new QHBoxLayout(footer);
    m_footerText = SettingsForm::label(QString(), palette::warning, 14, QFont::DemiBold);
    m_footerText->setObjectName(QStringLiteral("footerText"));
    m_footerText->setWordWrap(true);
    layout->addWidget(m_footerText, 1);
    m_finish = new BusyButton(QStringLiteral("Save & Complete Setup"));
    m_finish->setObjectName(QStringLiteral("finishSetupButton"));
    SettingsForm::scaleButton(m_finish);
    layout->addWidget(m_finish);
    Scaler::onRescale(footer, [layout] {
        layout->setContentsMargins(Scaler::w(screenPadding), Scaler::h(14), Scaler::w(screenPadding), Scaler::h(14));
        layout->setSpacing(Scaler::w(16));
    });
    connect(m_finish, &QPushButton::clicked, this, [this] { completeSetup(); });
    return footer;
}

// The button needs the required data and no save under way: complete but saving gives a disabled,
// busy button, and incomplete gives a disabled one with the hint on what to fill in. Outside
// first-run mode there is no footer and nothing is done.
void SettingsScreen::updateStickyFooter()
{
    if (!m_footerText || !m_finish)
        return;
    const bool complete = m_holder->isRequiredComplete();
    m_footerText->setText(complete ? QStringLiteral("All required info is filled — click Save to finish setup.")
                                   : QStringLiteral("Fill Company Name, Phone, Address & Printer Type to finish."));
    QPalette colours = m_footerText->palette();
    colours.setColor(QPalette::WindowText, QColor(complete ? palette::success : palette::warning));
    m_footerText->setPalette(colours);
    m_finish->setEnabled(complete && !m_holder->isSaving());
    m_finish->setBusy(m_holder->isSaving());
}

// Saves everything and leaves for the dashboard only if that worked; after a failure the screen
// stays as it is, with the holder's error shown. The QPointer is tested first after the wait,
// since the screen may have been closed meanwhile. The busy look of the button comes from the
// holder's isSaving through updateStickyFooter, not from here.
QCoro::Task<void> SettingsScreen::completeSetup()
{
    const QPointer<SettingsScreen> self(this);
    auto saving = m_holder->saveAll();
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    if (!saved) {
        AppNotifier::error(m_holder->error().value_or(QStringLiteral("Save failed")));
        co_return;
    }
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(routeNames::dashboard);
}

// Stands in for the whole body when the user lacks the right to edit settings, so no section is
// built that could change them.
QWidget* SettingsScreen::buildNoPermissionView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("accessDenied"));
    auto* layout = new QVBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(iconLabel(QStringLiteral("lock_outline"), 72, palette::greyText), 0, Qt::AlignHCenter);
    QLabel* title = SettingsForm::label(QStringLiteral("Access Denied"), palette::darkTeal, 24, QFont::Bold);
    title->setObjectName(QStringLiteral("accessDeniedTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* lines = SettingsForm::label(
        QStringLiteral("You don't have permission to access Settings.\nPlease contact your administrator."),
        palette::blueGrey, 15);
    lines->setObjectName(QStringLiteral("accessDeniedText"));
    lines->setAlignment(Qt::AlignCenter);
    layout->addWidget(lines);
    layout->addStretch(1);
    Scaler::onRescale(view, [layout] { layout->setSpacing(Scaler::h(12)); });
    return view;
}
