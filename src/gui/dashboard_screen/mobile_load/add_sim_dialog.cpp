/*
 * Collects the details of a new SIM and passes them to the provider. Each edit of the load or sale
 * field sends both texts to the margin panel, which is for display only: save() reads the fields
 * again and works out the margin itself. The dialog stays open after a failed check or store and
 * accepts only once the SIM is added.
 */
#include "gui/dashboard_screen/mobile_load/add_sim_dialog.h"

#include "core/app_notifier.h"
#include "core/models/number_text.h"
#include "core/providers/service_module_provider.h"
#include "gui/dashboard_screen/mobile_load/margin_panel.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_form.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddSimDialog::AddSimDialog(QWidget* parent, ServiceModuleProvider& sims)
    : DimmedDialog(parent, qMax(Scaler::w(560), 480)), m_sims(sims)
{
    setObjectName(QStringLiteral("addSimDialog"));
    QVBoxLayout* layout = mobileLoadForm::top(*this, QStringLiteral("Add New SIM"),
                                              QStringLiteral("Register a new service provider"), &m_close);
    layout->addLayout(mobileLoadForm::pair(
        mobileLoadForm::field(panel(), QStringLiteral("SIM Name *"), QStringLiteral("e.g. Jazz / Zong / Telenor"),
                              QStringLiteral("nameField"), &m_name),
        mobileLoadForm::field(panel(), QStringLiteral("SIM Number"), QStringLiteral("03xx-xxxxxxx"),
                              QStringLiteral("numberField"), &m_number)));
    layout->addLayout(mobileLoadForm::pair(
        mobileLoadForm::field(panel(), QStringLiteral("Load Amount (Rs) *"), QStringLiteral("e.g. 10000"),
                              QStringLiteral("loadField"), &m_load, QStringLiteral("Purchase amount from company")),
        mobileLoadForm::field(panel(), QStringLiteral("Sale Price (Rs) *"), QStringLiteral("e.g. 10500"),
                              QStringLiteral("saleField"), &m_sale, QStringLiteral("Selling price for customer"))));
    m_margin = new MarginPanel(panel());
    layout->addWidget(m_margin);
    // Both fields share this handler because the margin depends on the two amounts together; it
    // passes the raw text, so the panel also has to cope with empty or half-typed input.
    const auto recompute = [this] { m_margin->update(m_load->text(), m_sale->text()); };
    connect(m_load, &QLineEdit::textChanged, this, recompute);
    connect(m_sale, &QLineEdit::textChanged, this, recompute);
    layout->addLayout(mobileLoadForm::buttons(*this, QStringLiteral("Save SIM"), &m_cancel, &m_save));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
}

QCoro::Task<void> AddSimDialog::show(QWidget* parent, ServiceModuleProvider& sims)
{
    auto answering = AwaitedDialog::openOnce(new AddSimDialog(parent, sims));
    co_await std::move(answering);
}

QCoro::Task<void> AddSimDialog::save()
{
    // Blocks a second save while the first is awaited, so a double click can't add the SIM twice.
    if (m_saving)
        co_return;
    if (m_name->text().isEmpty()) {
        AppNotifier::warning(QStringLiteral("Please enter SIM Name"));
        co_return;
    }
    const double load = numbers::readAmount(m_load->text());
    const double sale = numbers::readAmount(m_sale->text());
    // The negated form refuses NaN as well as zero and negative amounts; the sale price check
    // below works the same way.
    if (!(load > 0)) {
        AppNotifier::warning(QStringLiteral("Please enter valid Load Amount"));
        co_return;
    }
    if (!(sale > 0)) {
        AppNotifier::warning(QStringLiteral("Please enter valid Sale Price"));
        co_return;
    }
    // The number is optional: an empty field is passed as no value, not as an empty string.
    const std::optional<QString> number =
        m_number->text().isEmpty() ? std::nullopt : std::optional<QString>(m_number->text());
    // Closing can delete the dialog during the wait. The guarded pointer reveals this, and the
    // local reference keeps the provider reachable without the dialog.
    QPointer<AddSimDialog> self(this);
    ServiceModuleProvider& sims = m_sims;
    m_saving = true;
    // The fourth argument is the margin: a load of 10000 and a sale price of 10500 pass 500.
    auto adding = sims.addSim(m_name->text(), number, load, sale - load, sale);
    const bool added = co_await std::move(adding);
    // Nothing of the dialog may be used before this check; if it is gone, the outcome is not
    // reported.
    if (!self)
        co_return;
    // Released for both outcomes, so the save button works again after an error.
    m_saving = false;
    if (added) {
        AppNotifier::success(QStringLiteral("SIM Saved Successfully!"));
        accept();
    } else {
        AppNotifier::error(sims.error().value_or(QStringLiteral("Failed to add SIM")));
    }
}
