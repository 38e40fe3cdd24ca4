/*
 * Offers the provider's SIMs in a combo box and stores a new package under the chosen one. The
 * constructor reads the SIM list once, so later changes to it don't appear in an open dialog. Box
 * rows and m_simIds are filled together, and save() relies on that to turn the chosen row into a
 * SIM id. The dialog closes itself only after the provider reports success.
 */
#include "gui/dashboard_screen/mobile_load/add_package_dialog.h"

#include "core/app_notifier.h"
#include "core/models/number_text.h"
#include "core/providers/service_module_provider.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_form.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddPackageDialog::AddPackageDialog(QWidget* parent, ServiceModuleProvider& sims)
    : DimmedDialog(parent, qMax(Scaler::w(520), 460)), m_sims(sims)
{
    setObjectName(QStringLiteral("addPackageDialog"));
    QVBoxLayout* layout = mobileLoadForm::top(*this, QStringLiteral("Add Package"),
                                              QStringLiteral("Create a new package for a SIM"), &m_close);
    m_simBox = new QComboBox(panel());
    m_simBox->setObjectName(QStringLiteral("simBox"));
    m_simBox->setPlaceholderText(QStringLiteral("Choose a SIM"));
    m_simBox->setMinimumHeight(qMax(28, Scaler::h(40)));
    for (const Sim& sim : sims.sims()) {
        // A SIM without an id can't be linked to, so it gets neither a row nor an entry. Skipping
        // both keeps row i matched to m_simIds[i]: SIMs with ids 4, none and 9 give rows 0 and 1
        // and the ids 4 and 9.
        if (!sim.id)
            continue;
        m_simIds << *sim.id;
        m_simBox->addItem(QStringLiteral("%1 (%2)").arg(sim.name, sim.number.value_or(QStringLiteral("N/A"))));
    }
    // Starts with no choice, so the placeholder shows and save() insists on a deliberate pick.
    m_simBox->setCurrentIndex(-1);
    layout->addWidget(new FormField(QStringLiteral("Select SIM *"), m_simBox, {}, panel()));
    m_linkNote =
        textLabel(QStringLiteral("ⓘ A package must be linked to a specific SIM."), 12, QFont::Normal, palette::blue);
    m_linkNote->setObjectName(QStringLiteral("linkNote"));
    layout->addWidget(m_linkNote);
    // Index -1 means nothing is chosen, so the note shows until a SIM is picked.
    connect(m_simBox, &QComboBox::currentIndexChanged, this, [this](int index) { m_linkNote->setVisible(index < 0); });
    layout->addLayout(mobileLoadForm::pair(
        mobileLoadForm::field(panel(), QStringLiteral("Package Name *"), QStringLiteral("e.g. Monthly Super"),
                              QStringLiteral("nameField"), &m_name),
        mobileLoadForm::field(panel(), QStringLiteral("Price (Rs) *"), QStringLiteral("0.0"),
                              QStringLiteral("priceField"), &m_price),
        3, 2));
    layout->addLayout(mobileLoadForm::buttons(*this, QStringLiteral("Save Package"), &m_cancel, &m_save));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

QCoro::Task<void> AddPackageDialog::show(QWidget* parent, ServiceModuleProvider& sims)
{
    auto answering = AwaitedDialog::openOnce(new AddPackageDialog(parent, sims));
    co_await std::move(answering);
}

QCoro::Task<void> AddPackageDialog::save()
{
    // Ignores further clicks while an earlier save is still waiting, which would otherwise add the
    // package twice.
    if (m_saving)
        co_return;
    const int chosen = m_simBox->currentIndex();
    // Also protects the at() call below, which requires an index inside the list.
    if (chosen < 0 || chosen >= m_simIds.size()) {
        AppNotifier::warning(QStringLiteral("Please select a SIM first"));
        co_return;
    }
    if (m_name->text().isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please enter Package Name"));
        co_return;
    }
    if (m_price->text().isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please enter Package Price"));
        co_return;
    }
    const double price = numbers::readAmount(m_price->text());
    // Written as a negated comparison so that NaN is refused too; "price <= 0" would let it
    // through.
    if (!(price > 0)) {
        AppNotifier::warning(QStringLiteral("Please enter a valid price"));
        co_return;
    }
    // The dialog can be destroyed during the wait, so its survival is tracked here and the
    // provider is reached through a local reference afterwards.
    QPointer<AddPackageDialog> self(this);
    ServiceModuleProvider& sims = m_sims;
    m_saving = true;
    auto adding = sims.addPackage(m_name->text(), m_simIds.at(chosen), price);
    const bool added = co_await std::move(adding);
    if (!self)
        co_return;
    // Reset before the result is looked at, so a failed attempt can be repeated with the same
    // input.
    m_saving = false;
    if (added) {
        AppNotifier::success(QStringLiteral("Package Saved Successfully!"));
        accept();
    } else {
        // Prefers the provider's own error and falls back to a general text when it has none.
        AppNotifier::error(sims.error().value_or(QStringLiteral("Failed to add Package")));
    }
}
