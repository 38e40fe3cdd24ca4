/*
 * Puts a display and a grid of buttons in front of a DeskCalculator, which does all the
 * arithmetic. The buttons are built from the calculator's own key list, and one label serves as a
 * button's text, the choice of its style, its entry in m_keys and the argument of press(). Each
 * click passes the label to the calculator and then copies the calculator's display text to the
 * screen.
 */
#include "gui/pos/desk_calculator_dialog.h"

#include "gui/pos/drawer_format.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kDesignWidth = 340;
constexpr int kColumns = 4;

// The three accent keys are tested first, so "=" gets the accent colour whatever isOperator()
// answers for it. Labels that match neither test get the white style.
QString keyStyle(const QString& label)
{
    if (label == QStringLiteral("C") || label == QStringLiteral("⌫") || label == QStringLiteral("="))
        return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; "
                              "font-weight: bold; }")
            .arg(palette::css(palette::accent));
    if (DeskCalculator::isOperator(label))
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; "
                              "font-weight: bold; }")
            .arg(palette::css(palette::lightCyan), palette::css(palette::darkTeal));
    return QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 10px; }")
        .arg(palette::css(palette::darkTeal), palette::css(palette::paleTeal));
}

} // namespace

DeskCalculatorDialog::DeskCalculatorDialog(QWidget* parent) : DimmedDialog(parent, qMax(Scaler::w(kDesignWidth), 300))
{
    setObjectName(QStringLiteral("deskCalculatorDialog"));
    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Calculator"), &m_close, false);

    auto* screen = new QFrame(panel());
    screen->setObjectName(QStringLiteral("calculatorScreen"));
    screen->setStyleSheet(QStringLiteral("QFrame#calculatorScreen { background: %1; border-radius: 10px; }")
                              .arg(palette::css(palette::greyLight)));
    auto* screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(Scaler::w(14), Scaler::h(12), Scaler::w(14), Scaler::h(12));
    // The starting text comes from the calculator, so the screen agrees with its state before the
    // first key.
    m_display = textLabel(m_calculator.display(), 28, QFont::Bold, palette::darkTeal);
    m_display->setObjectName(QStringLiteral("calculatorDisplay"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setMinimumHeight(qMax(36, Scaler::h(48)));
    screenLayout->addWidget(m_display);
    layout->addWidget(screen);

    auto* grid = new QGridLayout;
    grid->setSpacing(Scaler::w(8));
    const QStringList& labels = DeskCalculator::keys();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString label = labels.at(i);
        auto* button = new QPushButton(label, panel());
        button->setObjectName(QStringLiteral("calculatorKey"));
        button->setFocusPolicy(Qt::NoFocus); // clicks only: the keyboard does not type here
        // Without this, Enter in the dialog could press one of the keys.
        button->setAutoDefault(false);
        button->setMinimumHeight(qMax(32, Scaler::h(52)));
        button->setFont(Scaler::font(18, QFont::DemiBold));
        button->setStyleSheet(keyStyle(label));
        // The label is captured by value, since the loop's variable is gone when the click comes.
        connect(button, &QPushButton::clicked, this, [this, label] { press(label); });
        // Keys fill the grid row by row: index 6 goes to row 6 / 4 = 1, column 6 % 4 = 2.
        grid->addWidget(button, int(i / kColumns), int(i % kColumns));
        m_keys.insert(label, button);
    }
    layout->addLayout(grid);
}

QCoro::Task<void> DeskCalculatorDialog::show(QWidget* parent)
{
    QPointer<DeskCalculatorDialog> dialog = new DeskCalculatorDialog(parent);
    auto answering = AwaitedDialog::open(dialog);
    co_await std::move(answering);
    // The dialog does not delete itself on closing, so it is deleted here. The guarded pointer is
    // null if its parent destroyed it during the wait, and deleteLater() lets handlers still
    // running finish first.
    if (dialog)
        dialog->deleteLater();
}

void DeskCalculatorDialog::press(const QString& label)
{
    m_calculator.press(label);
    m_display->setText(m_calculator.display());
}
