/*
 * Turns the texts of a load and a sale field into a margin display. The constructor builds the
 * labels and runs update() on empty texts, so the panel starts in its zero state; after that the
 * owner calls update() whenever a field changes.
 */
#include "gui/dashboard_screen/mobile_load/margin_panel.h"

#include "core/models/number_text.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

MarginPanel::MarginPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marginPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("marginBox"));
    box->setStyleSheet(
        QStringLiteral("#marginBox { background: %1; border-radius: 10px; }").arg(palette::css(palette::accent, 0.08)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(Scaler::w(16), Scaler::h(10), Scaler::w(16), Scaler::h(10));
    auto* texts = new QVBoxLayout;
    texts->addWidget(textLabel(QStringLiteral("Calculated Margin"), 12, QFont::Medium, palette::blueGrey));
    m_amount = textLabel(QString(), 18, QFont::Bold, palette::darkTeal);
    m_amount->setObjectName(QStringLiteral("marginAmount"));
    texts->addWidget(m_amount);
    row->addLayout(texts, 1);
    m_chip = textLabel(QString(), 13, QFont::Bold, palette::success);
    m_chip->setObjectName(QStringLiteral("marginPercentage"));
    row->addWidget(m_chip);
    column->addWidget(box);
    m_warning = textLabel(QStringLiteral("⚠ Warning: Sale price is lower than load amount."), 12, QFont::Medium,
                          palette::danger);
    m_warning->setObjectName(QStringLiteral("marginWarning"));
    column->addWidget(m_warning);
    update(QString(), QString());
}

// This name hides QWidget::update(), so a repaint request on this type needs the QWidget:: prefix.
// With load 10000 and sale 10500 the labels read Rs 500 and 5.0%.
void MarginPanel::update(const QString& loadText, const QString& saleText)
{
    const double load = numbers::readAmount(loadText);
    const double sale = numbers::readAmount(saleText);
    QString margin;
    m_percentage = 0;
    // Requiring a load above 0 also keeps the division below defined.
    if (load > 0 && sale > 0) {
        m_percentage = (sale - load) / load * 100;
        margin = QString::number(std::round(sale - load), 'f', 0);
        // A difference such as 99.6 - 100 = -0.4 rounds to negative zero, which prints as "-0".
        if (margin == QStringLiteral("-0"))
            margin = QStringLiteral("0");
    }
    m_amount->setText(QStringLiteral("Rs ") + (margin.isEmpty() ? QStringLiteral("0") : margin));
    // Taken from the unrounded percentage, so in that same case the amount reads Rs 0 while the
    // warning still shows.
    const bool falling = m_percentage < 0;
    m_chip->setText(
        QStringLiteral("%1 %2%").arg(falling ? QStringLiteral("↘") : QStringLiteral("↗")).arg(m_percentage, 0, 'f', 1));
    setTextColour(m_chip, falling ? palette::danger : palette::success);
    m_warning->setVisible(falling);
}
