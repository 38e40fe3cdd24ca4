/*
 * Edits one SIM in a dialog: its own fields are written back together by the save button, while
 * packages are added and deleted through the provider as the user clicks. The constructor builds
 * the widgets, fills them from a private copy of the SIM and ends with the package list, which is
 * rebuilt after a package change. Saving, adding and deleting are coroutines, and the dialog may
 * be destroyed while one waits. Each holds a QPointer to the dialog and tests it before touching a
 * member again.
 */
#include "gui/dashboard_screen/mobile_load/edit_service_dialog.h"

#include "core/app_notifier.h"
#include "core/models/number_text.h"
#include "core/providers/service_module_provider.h"
#include "gui/dashboard_screen/mobile_load/margin_panel.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_form.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives an empty text for 0 and below, so the field shows its placeholder instead of a zero.
QString shownAmount(double value)
{
    return value > 0 ? numbers::toFieldText(value) : QString();
}

} // namespace

// The body reads m_sim because the parameter has been moved from by then. The width is the scaled
// 600 with a floor of 500, so a scaled width of 420 still gives 500.
EditServiceDialog::EditServiceDialog(QWidget* parent, ServiceModuleProvider& sims, Sim sim, PackageRights rights)
    : DimmedDialog(parent, qMax(Scaler::w(600), 500)), m_sims(sims), m_sim(std::move(sim)), m_rights(rights)
{
    setObjectName(QStringLiteral("editServiceDialog"));
    QVBoxLayout* layout = mobileLoadForm::top(*this, QStringLiteral("Edit Service"),
                                              QStringLiteral("Update SIM and package details"), &m_close);
    layout->addLayout(mobileLoadForm::pair(
        mobileLoadForm::field(panel(), QStringLiteral("SIM Name *"), QStringLiteral("e.g. Jazz / Zong"),
                              QStringLiteral("nameField"), &m_name),
        mobileLoadForm::field(panel(), QStringLiteral("SIM Number"), QStringLiteral("03xx-xxxxxxx"),
                              QStringLiteral("numberField"), &m_number)));
    layout->addLayout(mobileLoadForm::pair(
        mobileLoadForm::field(panel(), QStringLiteral("Load Amount (Rs)"), QStringLiteral("e.g. 10000"),
                              QStringLiteral("loadField"), &m_load, QStringLiteral("Purchase amount from company")),
        mobileLoadForm::field(panel(), QStringLiteral("Sale Price (Rs)"), QStringLiteral("e.g. 10500"),
                              QStringLiteral("saleField"), &m_sale, QStringLiteral("Selling price for customer"))));
    m_name->setText(m_sim.name);
    m_number->setText(m_sim.number.value_or(QString()));
    // These texts are kept as the reference for amountOf(): save() compares the fields with them
    // to tell an untouched amount from an edited one.
    m_shownLoad = shownAmount(m_sim.loadAmount);
    m_shownSale = shownAmount(m_sim.salePrice);
    m_load->setText(m_shownLoad);
    m_sale->setText(m_shownSale);
    m_margin = new MarginPanel(panel());
    // The fields were filled before textChanged is connected below, so the first margin has to be
    // computed by hand.
    m_margin->update(m_load->text(), m_sale->text());
    layout->addWidget(m_margin);
    const auto recompute = [this] { m_margin->update(m_load->text(), m_sale->text()); };
    connect(m_load, &QLineEdit::textChanged, this, recompute);
    connect(m_sale, &QLineEdit::textChanged, this, recompute);

    auto* heading = new QHBoxLayout;
    heading->addWidget(textLabel(QStringLiteral("Linked Packages"), 15, QFont::Bold, palette::darkTeal));
    m_count = chip(QStringLiteral("0"), 11, palette::accentDark, palette::tint(palette::accent, 0.14));
    m_count->setObjectName(QStringLiteral("packageCount"));
    heading->addWidget(m_count);
    heading->addStretch();
    layout->addLayout(heading);
    layout->addWidget(divider());

    auto* addRow = new QWidget(panel());
    addRow->setObjectName(QStringLiteral("packageAddRow"));
    addRow->setStyleSheet(QStringLiteral("#packageAddRow { background: %1; border-radius: 8px; }")
                              .arg(palette::css(palette::accent, 0.06)));
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->addWidget(mobileLoadForm::field(addRow, QStringLiteral("Package Name"),
                                               QStringLiteral("e.g. Monthly Super"), QStringLiteral("packageNameField"),
                                               &m_packageName),
                         3);
    addLayout->addWidget(mobileLoadForm::field(addRow, QStringLiteral("Price"), QStringLiteral("0.0"),
                                               QStringLiteral("packagePriceField"), &m_packagePrice),
                         2);
    m_addPackage =
        new QPushButton(Icons::icon(QStringLiteral("add"), QColor(palette::white)), QStringLiteral("Add"), addRow);
    m_addPackage->setObjectName(QStringLiteral("addPackageButton"));
    // Push buttons in a QDialog are auto-default, so Enter in a line edit could otherwise press
    // this one.
    m_addPackage->setAutoDefault(false);
    m_addPackage->setEnabled(m_rights.add);
    m_addPackage->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                               "border-radius: 8px; padding: 8px 14px; } QPushButton:disabled { "
                                               "background: %2; }")
                                    .arg(palette::css(palette::accent), palette::css(palette::grey)));
    connect(m_addPackage, &QPushButton::clicked, this, [this] { addPackage(); });
    addLayout->addWidget(m_addPackage, 0, Qt::AlignBottom);
    layout->addWidget(addRow);

    auto* scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(Scaler::h(220));
    m_packageBox = new QWidget(scroll);
    m_packageBox->setObjectName(QStringLiteral("packageList"));
    m_packageRows = new QVBoxLayout(m_packageBox);
    m_packageRows->setSpacing(Scaler::h(6));
    scroll->setWidget(m_packageBox);
    layout->addWidget(scroll);

    layout->addLayout(mobileLoadForm::buttons(*this, QStringLiteral("Save Changes"), &m_cancel, &m_save));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Must come after the count chip, the list container and its layout exist, since it writes to
    // all three.
    refreshPackages();
}

// Finishes once the dialog is answered; the answer itself is dropped, as save() has already stored
// what was to be stored.
QCoro::Task<void> EditServiceDialog::show(QWidget* parent, ServiceModuleProvider& sims, Sim sim, PackageRights rights)
{
    auto answering = AwaitedDialog::openOnce(new EditServiceDialog(parent, sims, std::move(sim), rights));
    co_await std::move(answering);
}

// The index runs parallel to m_packages, because refreshPackages() appends one button per package
// in the same order. An index out of range gives null.
QPushButton* EditServiceDialog::deleteButton(int index) const
{
    return index >= 0 && index < m_deleteButtons.size() ? m_deleteButtons.at(index) : nullptr;
}

void EditServiceDialog::refreshPackages()
{
    // A SIM without an id cannot have packages looked up, so its list is simply empty.
    m_packages = m_sim.id ? m_sims.getPackagesForSim(*m_sim.id) : QList<SimPackage>();
    m_deleteButtons.clear();
    while (QLayoutItem* item = m_packageRows->takeAt(0)) {
        // A layout item does not own its widget, so both are released here. The widget goes
        // through deleteLater() because the rebuild can follow a click on one of these very
        // buttons.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_count->setText(QString::number(m_packages.size()));
    if (m_packages.isEmpty()) {
        QLabel* none = emptyText(QStringLiteral("No packages added yet."), 13);
        none->setObjectName(QStringLiteral("noPackages"));
        m_packageRows->addWidget(none);
        return;
    }
    for (const SimPackage& package : m_packages) {
        auto* remove =
            new QPushButton(Icons::icon(QStringLiteral("delete"), QColor(palette::danger)), QString(), m_packageBox);
        remove->setObjectName(QStringLiteral("deletePackageButton"));
        remove->setToolTip(QStringLiteral("Delete package"));
        remove->setAutoDefault(false);
        remove->setFlat(true);
        remove->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 4px; }"));
        remove->setEnabled(m_rights.del);
        // The id is copied into the lambda, so the button does not depend on m_packages, which the
        // next refresh replaces.
        const qint64 id = package.id.value_or(-1);
        connect(remove, &QPushButton::clicked, this, [this, id] { deletePackage(id); });
        m_deleteButtons << remove;
        QLabel* icon = iconLabel(QStringLiteral("inventory_2"), 18, palette::accent);
        m_packageRows->addWidget(listRow(icon, package.name, mobileLoadForm::rupees(package.price), remove));
    }
}

// Compares texts, not numbers: a stored 99.999 shown as 100 would come back as 99.999 while the
// field still reads 100, and typing 101 gives 101. Typing the shown text again also counts as
// unchanged.
double EditServiceDialog::amountOf(const QLineEdit* field, const QString& shown, double stored)
{
    return field->text() == shown ? stored : numbers::readAmount(field->text());
}

QCoro::Task<void> EditServiceDialog::save()
{
    // A second click while the update is still running is ignored.
    if (m_saving)
        co_return;
    if (m_name->text().isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please enter SIM Name"));
        co_return;
    }
    // A field left as shown keeps the stored amount exactly (the field may show it rounded).
    const double load = amountOf(m_load, m_shownLoad, m_sim.loadAmount);
    const double sale = amountOf(m_sale, m_shownSale, m_sim.salePrice);
    // Starting from a copy carries the id, the balance and whatever else the form does not show
    // through to the provider unchanged.
    Sim updated = m_sim;
    updated.name = m_name->text();
    updated.number = m_number->text().isEmpty() ? std::nullopt : std::optional<QString>(m_number->text());
    updated.loadAmount = load;
    updated.salePrice = sale;
    // The plain difference at full precision, so 10500 - 10000 stores 500; the margin panel rounds
    // just for display.
    updated.margin = sale - load;
    QPointer<EditServiceDialog> self(this);
    ServiceModuleProvider& sims = m_sims;
    m_saving = true;
    auto updating = sims.updateSim(updated);
    const bool stored = co_await std::move(updating);
    if (!self)
        co_return;
    // Cleared before the result is looked at, so that after a failure the dialog stays open and
    // can be saved again.
    m_saving = false;
    if (stored) {
        // No member is read after accept(), since closing may end the dialog's life.
        accept();
        AppNotifier::success(QStringLiteral("SIM Updated Successfully"));
    } else {
        AppNotifier::error(sims.error().value_or(QStringLiteral("Failed to update SIM")));
    }
}

// Returns without a message when the name or price is empty or the SIM has no id. If the provider
// refuses, the typed texts stay in place for another try.
QCoro::Task<void> EditServiceDialog::addPackage()
{
    if (m_packageName->text().isEmpty() || m_packagePrice->text().isEmpty() || !m_sim.id)
        co_return;
    bool ok = false;
    const double price = m_packagePrice->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(price))
        co_return;
    QPointer<EditServiceDialog> self(this);
    auto adding = m_sims.addPackage(m_packageName->text(), *m_sim.id, price);
    const bool added = co_await std::move(adding);
    if (!self || !added)
        co_return;
    m_packageName->clear();
    m_packagePrice->clear();
    refreshPackages();
}

// Rebuilds the list whatever the outcome, so it shows what the provider holds after the attempt.
QCoro::Task<void> EditServiceDialog::deletePackage(qint64 id)
{
    QPointer<EditServiceDialog> self(this);
    auto deleting = m_sims.deletePackage(id);
    co_await std::move(deleting);
    if (self)
        refreshPackages();
}
