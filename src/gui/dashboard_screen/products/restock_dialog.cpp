/*
 * Builds the restock form and turns its typed quantity into a signal. The "Update Stock" button
 * and Enter in the field both lead to submit, which has quantityOf judge the text: a refused text
 * raises a warning, an accepted number goes out through quantityChosen. Nothing here writes stock
 * or closes the dialog on success.
 */
#include "gui/dashboard_screen/products/restock_dialog.h"

#include "core/app_notifier.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/settings_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The panel is 500 scaled units wide but never under 360 pixels. The widgets are created without a
// parent and get one when their rows join the panel's layout.
RestockDialog::RestockDialog(QWidget* parent, const QString& productName, int currentStock)
    : DimmedDialog(parent, qMax(360, Scaler::w(500))),
      m_quantity(SettingsForm::lineEdit(QStringLiteral("quantityField"))),
      m_update(new QPushButton(QStringLiteral("Update Stock"))), m_cancel(new QPushButton(QStringLiteral("Cancel"))),
      m_close(new QPushButton)
{
    setObjectName(QStringLiteral("restockDialog"));
    auto* titleRow = new QHBoxLayout;
    QLabel* title = textLabel(QStringLiteral("Restock Product"), 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("titleLabel"));
    titleRow->addWidget(title, 1);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), QColor(palette::blueGrey)));
    m_close->setFixedSize(Scaler::w(32), Scaler::w(32));
    // The radius of 16 is half the side of 32 and scales with it, so the button shows as a circle.
    // The selector relies on the object name set above.
    m_close->setStyleSheet(QStringLiteral("QPushButton#closeButton { background: %1; border-radius: %2px; }")
                               .arg(palette::css(palette::greyLight))
                               .arg(Scaler::w(16)));
    m_close->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_close);
    panelLayout()->addLayout(titleRow);

    QLabel* name = textLabel(productName, 16, QFont::Bold, palette::darkTeal);
    name->setObjectName(QStringLiteral("productName"));
    name->setWordWrap(true);
    panelLayout()->addWidget(name);
    QLabel* stock =
        textLabel(QStringLiteral("Current Stock: %1").arg(currentStock), 14, QFont::Normal, palette::blueGrey);
    stock->setObjectName(QStringLiteral("currentStock"));
    panelLayout()->addWidget(stock);
    panelLayout()->addWidget(new FormField(QStringLiteral("Add Quantity *"), m_quantity));

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_update->setObjectName(QStringLiteral("updateButton"));
    // Qt makes push buttons in a dialog auto-default. Enter already submits through returnPressed,
    // so this button must not react to the same key press.
    m_update->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_update);
    panelLayout()->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_update, &QPushButton::clicked, this, &RestockDialog::submit);
    connect(m_quantity, &QLineEdit::returnPressed, this, &RestockDialog::submit);
}

// toInt clears ok for empty text, decimals and numbers beyond int, so " 12 " gives 12, while "",
// "2.5", "0" and "-3" give none.
std::optional<int> RestockDialog::quantityOf(const QString& text)
{
    bool ok = false;
    const int quantity = text.trimmed().toInt(&ok);
    if (!ok || quantity <= 0)
        return std::nullopt;
    return quantity;
}

void RestockDialog::submit()
{
    const std::optional<int> quantity = quantityOf(m_quantity->text());
    if (!quantity) {
        AppNotifier::warning(QStringLiteral("Enter valid quantity"));
        return;
    }
    // The button stays enabled, so the signal can come again until the receiver closes the dialog.
    Q_EMIT quantityChosen(*quantity);
}
