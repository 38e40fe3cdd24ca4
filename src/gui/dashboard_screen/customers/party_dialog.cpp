/*
 * Builds the entry form for one party, fills it from the record being edited or from a blank one,
 * and turns the entries back into a record on saving. The inputs sit in a list keyed by field
 * name, which the constructor fills and the read-back searches. Saving runs as a coroutine:
 * required names, then the e-mail check, then the store call, both calls coming in through the
 * rules. The dialog may be gone when either call returns, so its members are touched after a wait
 * only behind a guard.
 */
#include "gui/dashboard_screen/customers/party_dialog.h"

#include "core/app_notifier.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/services/picture_store.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/switch_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kFirst = QStringLiteral("firstName");
const QString kLast = QStringLiteral("lastName");
const QString kEmail = QStringLiteral("email");
const QString kPhone = QStringLiteral("phone");
const QString kAddress = QStringLiteral("address");
const QString kCity = QStringLiteral("city");
const QString kState = QStringLiteral("state");
const QString kPostalCode = QStringLiteral("postalCode");

} // namespace

PartyDialog::PartyDialog(QWidget* parent, Rules rules, std::optional<PartyRecord> editing)
    : DimmedDialog(parent, qMax(420, Scaler::w(750))), m_rules(std::move(rules)), m_editing(std::move(editing))
{
    setObjectName(QStringLiteral("partyDialog"));
    QLabel* heading = textLabel(m_rules.title, 20, QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("titleLabel"));
    addClosingTitleRow(heading);
    auto* grid = new QGridLayout(addScrollingBody());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(Scaler::w(16));
    grid->setVerticalSpacing(Scaler::h(10));
    m_picture = new ImagePickerFrame;
    m_picture->setObjectName(QStringLiteral("picture"));
    // A picked file is copied into the application's own pictures, which a push may attach.
    m_picture->setPictureStore([](const QString& picked) -> QCoro::Task<std::optional<QString>> {
        const QString stored = co_await PictureStore::storePickedPicture(picked);
        co_return stored;
    });
    grid->addWidget(m_picture, 0, 0, 1, 2);

    const bool required = m_rules.lastNameRequired;
    const auto field = [&](const QString& name, const QString& caption) {
        return new FormField(caption, addInput(name, caption));
    };
    grid->addWidget(field(kFirst, QStringLiteral("First Name *")), 1, 0);
    grid->addWidget(field(kLast, required ? QStringLiteral("Last Name *") : QStringLiteral("Last Name")), 1, 1);
    grid->addWidget(field(kEmail, QStringLiteral("Email")), 2, 0, 1, 2);
    grid->addWidget(field(kPhone, QStringLiteral("Phone")), 3, 0, 1, 2);
    grid->addWidget(field(kAddress, QStringLiteral("Address")), 4, 0, 1, 2);
    grid->addWidget(field(kCity, QStringLiteral("City")), 5, 0);
    grid->addWidget(field(kState, QStringLiteral("State")), 5, 1);
    m_country = new ChoiceMenu;
    m_country->setObjectName(QStringLiteral("countryMenu"));
    m_country->setPlaceholderText(QStringLiteral("Select Country"));
    grid->addWidget(new FormField(QStringLiteral("Country"), m_country), 6, 0);
    grid->addWidget(field(kPostalCode, QStringLiteral("Postal Code")), 6, 1);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(textLabel(QStringLiteral("Status"), 14, QFont::DemiBold, palette::darkTeal), 1);
    m_status = new SwitchButton;
    m_status->setObjectName(QStringLiteral("statusSwitch"));
    m_status->setCheckable(true);
    statusRow->addWidget(m_status);
    grid->addLayout(statusRow, 7, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text field
    // could press Cancel.
    cancel->setAutoDefault(false);
    m_save = new BusyButton(m_rules.saveText);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    panelLayout()->addLayout(buttons);

    // The entries the dialog opens with.
    const PartyRecord start = m_editing.value_or(PartyRecord{});
    input(kFirst)->setText(start.firstName);
    input(kLast)->setText(start.lastName);
    input(kEmail)->setText(start.email.value_or(QString()));
    input(kPhone)->setText(start.phone);
    input(kAddress)->setText(start.address);
    input(kCity)->setText(start.city);
    input(kState)->setText(start.state);
    input(kPostalCode)->setText(start.postalCode);
    // Held apart from the menu, which can show just the listed countries: a stored "Spain" leaves
    // the hint on screen, and record() still returns "Spain" until the user chooses another.
    m_countryText = start.country;
    // A stored country outside the list shows the hint and stays the record's country.
    m_country->showChoices(countries(), countries().contains(m_countryText) ? m_countryText : QString());
    // A new party starts active, whatever a blank record holds.
    m_status->setChecked(m_editing ? start.status : true);
    m_picture->setPath(start.imagePath.value_or(QString()));

    // Connected after the opening country and picture are set, so filling the form raises no
    // "Image added" toast.
    connect(m_country, &ChoiceMenu::chosen, this, [this](const QString& value) { m_countryText = value; });
    connect(m_picture, &ImagePickerFrame::pathChanged, this, [](const QString& path) {
        if (!path.isEmpty())
            AppNotifier::success(QStringLiteral("Image added"));
    });
    connect(m_picture, &ImagePickerFrame::storeFailed, this,
            [](const QString& picked) { AppNotifier::error(QStringLiteral("Failed to pick image: ") + picked); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

// Stored countries are matched against these spellings exactly, so renaming one makes records with
// the old spelling open with the hint.
QStringList PartyDialog::countries()
{
    return {QStringLiteral("USA"),      QStringLiteral("Canada"), QStringLiteral("Mexico"), QStringLiteral("UK"),
            QStringLiteral("Germany"),  QStringLiteral("France"), QStringLiteral("Japan"),  QStringLiteral("Australia"),
            QStringLiteral("Pakistan"), QStringLiteral("India"),  QStringLiteral("China"),  QStringLiteral("Brazil")};
}

// Creates the input and registers it, which input() and text() need before they can find it. With
// hints on, the caption "Postal Code" gives "Enter postal code".
QLineEdit* PartyDialog::addInput(const QString& field, const QString& caption)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(field);
    if (m_rules.hints)
        edit->setPlaceholderText(QStringLiteral("Enter ") + caption.toLower());
    m_inputs.append({field, edit});
    return edit;
}

QLineEdit* PartyDialog::input(const QString& field) const
{
    for (const auto& [name, edit] : m_inputs) {
        if (name == field)
            return edit;
    }
    return nullptr;
}

// Precondition: `field` was added by addInput(), since input() answers null for other names.
QString PartyDialog::text(const QString& field, bool trimmed) const
{
    const QString typed = input(field)->text();
    return trimmed ? typed.trimmed() : typed;
}

// Starts from a blank record and carries over the id and creation time when editing. With
// Trim::names, " Ann " becomes "Ann" while a phone number keeps its spaces; with Trim::none both
// stay as typed.
PartyRecord PartyDialog::record() const
{
    const bool names = m_rules.trim != Trim::none;
    const bool all = m_rules.trim == Trim::all;
    PartyRecord made;
    if (m_editing) {
        made.id = m_editing->id;
        made.createdOn = m_editing->createdOn;
    } else {
        made.createdOn = Clock::current().now();
    }
    made.firstName = text(kFirst, names);
    made.lastName = text(kLast, names);
    const QString email = text(kEmail, all);
    made.email = email.isEmpty() ? std::nullopt : std::optional<QString>(email);
    made.phone = text(kPhone, all);
    made.address = text(kAddress, all);
    made.city = text(kCity, all);
    made.state = text(kState, all);
    made.country = all ? m_countryText.trimmed() : m_countryText;
    made.postalCode = text(kPostalCode, all);
    made.status = m_status->isChecked();
    made.imagePath = m_picture->path().isEmpty() ? std::nullopt : std::optional<QString>(m_picture->path());
    // The record leaves here as unsynced even when the edited one was synced.
    made.isSynced = 0;
    return made;
}

QCoro::Task<void> PartyDialog::save()
{
    // save() can also be called directly, so a second run while one is waiting ends here.
    if (m_save->isBusy())
        co_return;
    // Names are trimmed for this check under every trim mode: a name of blanks is refused, while
    // "Ann " passes and is stored as the mode says.
    if (text(kFirst, true).isEmpty() || (m_rules.lastNameRequired && text(kLast, true).isEmpty())) {
        AppNotifier::error(m_rules.namesRequired);
        co_return;
    }
    QPointer<PartyDialog> self(this);
    m_save->setBusy(true);
    // Copied into the coroutine's frame, because a dialog closed during a wait takes m_rules with
    // it, along with the functions being run.
    const Rules rules = m_rules;
    const PartyRecord made = record();
    // Trimmed as in record(), so the text checked is the text stored.
    const QString email = text(kEmail, m_rules.trim == Trim::all);
    const QString before = m_editing ? m_editing->email.value_or(QString()) : QString();
    try {
        // An unchanged e-mail is not looked up, since the record being edited would itself count
        // as the match. An empty one is skipped, so many parties can go without.
        if (!email.isEmpty() && (!m_editing || email != before)) {
            const bool taken = co_await rules.emailExists(email);
            if (taken) {
                AppNotifier::error(QStringLiteral("Email already registered"));
                // The dialog stays open for another entry. This path returns before the shared
                // release at the end.
                if (self)
                    m_save->setBusy(false);
                co_return;
            }
        }
        const std::optional<QString> failure = co_await rules.save(made);
        if (failure) {
            AppNotifier::error(*failure);
        } else {
            AppNotifier::success(rules.savedText);
            if (self)
                accept();
        }
    } catch (const std::exception& error) {
        // Either call may throw; catching here lets the button be released below and the entries
        // be tried again.
        AppNotifier::error(QStringLiteral("Error: ") + errorMessage(error));
    }
    if (self)
        m_save->setBusy(false);
}

QCoro::Task<void> PartyDialog::present(QWidget* parent, Rules rules, std::optional<PartyRecord> editing)
{
    // The dialog deletes itself on closing, so it is held through a guarded pointer rather than
    // owned here.
    QPointer<PartyDialog> dialog = new PartyDialog(parent, std::move(rules), std::move(editing));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await AwaitedDialog::open(dialog);
}
