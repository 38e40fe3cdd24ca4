/*
 * Builds the common pieces of the mobile-load dialogs, so that these look alike and carry the same
 * object names. Created widgets that the caller needs later are handed back through pointer
 * arguments; the returned layouts have no parent until the caller adds them to its own.
 */
#include "gui/dashboard_screen/mobile_load/mobile_load_form.h"

#include "gui/pos/drawer_format.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/dimmed_dialog.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mobileLoadForm {

// Returns the dialog's own column, to which the caller appends its content below the divider.
QVBoxLayout* top(DimmedDialog& dialog, const QString& title, const QString& subtitle, QToolButton** close)
{
    QVBoxLayout* layout = drawerFormat::panelTop(dialog, title, close, false);
    QLabel* under = textLabel(subtitle, 13, QFont::Normal, palette::blueGrey);
    under->setObjectName(QStringLiteral("subtitleLabel"));
    layout->addWidget(under);
    layout->addWidget(divider());
    return layout;
}

// The returned widget is the caption, input and help together; the caller places that one and
// keeps `edit` for reading the text.
QWidget* field(QWidget* parent, const QString& caption, const QString& hint, const QString& name, QLineEdit** edit,
               const QString& help)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    input->setPlaceholderText(hint);
    input->setMinimumHeight(qMax(28, Scaler::h(40)));
    *edit = input;
    return new FormField(caption, input, help, parent);
}

// Cancel is wired here, while the main button is left unconnected for the caller to attach its
// action.
QHBoxLayout* buttons(DimmedDialog& dialog, const QString& mainText, QPushButton** cancel, QPushButton** main)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* no = new QPushButton(QStringLiteral("Cancel"), dialog.panel());
    no->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Enter in a text field from rejecting the dialog through this button.
    no->setAutoDefault(false);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* yes = new QPushButton(Icons::icon(QStringLiteral("check"), QColor(palette::white)), mainText, dialog.panel());
    yes->setObjectName(QStringLiteral("saveButton"));
    yes->setAutoDefault(false);
    yes->setCursor(Qt::PointingHandCursor);
    yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                      "font-weight: bold; padding: 8px 16px; }")
                           .arg(palette::css(palette::success)));
    row->addWidget(no);
    row->addWidget(yes);
    *cancel = no;
    *main = yes;
    return row;
}

QHBoxLayout* pair(QWidget* left, QWidget* right, int leftStretch, int rightStretch)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(Scaler::w(16));
    row->addWidget(left, leftStretch);
    row->addWidget(right, rightStretch);
    return row;
}

// Halves round away from zero and no thousands separator is added: 1234.5 gives "Rs. 1235".
QString rupees(double amount)
{
    return QStringLiteral("Rs. ") + QString::number(std::round(amount), 'f', 0);
}

} // namespace mobileLoadForm
