/*
 * Turns amounts, times and durations into the text the drawer's dialogs show, reads typed amounts
 * back, and builds their shared title row and amount field. The functions keep no state apart from
 * one constant locale. The two builders return a layout or widget and hand the inner control back
 * through a pointer, which must not be null.
 */
#include "gui/pos/drawer_format.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/dimmed_dialog.h"
#include "gui/widgets/labels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace drawerFormat {
namespace {

// A fixed locale keeps month names and AM/PM the same whatever the machine's settings; it is built
// on first use.
const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString money(double amount)
{
    // Negative zero compares equal to 0 and is replaced, so it prints as "Rs 0.00" without a
    // minus. -12.5 gives "Rs -12.50".
    return QStringLiteral("Rs ") + QString::number(amount == 0 ? 0.0 : amount, 'f', 2);
}

QString dateTime(const QDateTime& value)
{
    return usLocale().toString(value.toLocalTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString date(const QDateTime& value)
{
    return usLocale().toString(value.toLocalTime(), QStringLiteral("dd MMM yyyy"));
}

QString time(const QDateTime& value)
{
    return usLocale().toString(value.toLocalTime(), QStringLiteral("hh:mm AP"));
}

QString duration(const QDateTime& start, const QDateTime& end)
{
    // 7500 seconds are 125 minutes, written "2h 5m". Left-over seconds are dropped, an end before
    // the start counts as 0, and hours are not folded into days: 1500 minutes give "25h 0m".
    const qint64 minutes = qMax<qint64>(0, start.secsTo(end) / 60);
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

std::optional<double> amountOf(const QString& text)
{
    bool ok = false;
    // The decimal mark is a point in any locale. " 12.50 " gives 12.5, while an empty text or "1
    // 2" gives no value. A negative number is accepted, so callers must check the range
    // themselves.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QVBoxLayout* panelTop(DimmedDialog& dialog, const QString& title, QToolButton** close, bool divided)
{
    // The row is added at the end of the panel's layout, so call this before adding the dialog's
    // own content.
    QVBoxLayout* layout = dialog.panelLayout();
    layout->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    layout->setSpacing(Scaler::h(12));
    auto* row = new QHBoxLayout;
    QLabel* heading = textLabel(title, 20, QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("titleLabel"));
    row->addWidget(heading);
    row->addStretch();
    auto* button = new QToolButton(dialog.panel());
    button->setObjectName(QStringLiteral("closeButton"));
    // Icon and corner radius are both half the side, which makes the button a circle: a side of 30
    // gives 15 for each.
    const int side = qMax(24, Scaler::w(30));
    button->setFixedSize(side, side);
    button->setIcon(Icons::icon(QStringLiteral("close"), QColor(palette::white)));
    button->setIconSize(QSize(side / 2, side / 2));
    button->setToolTip(QStringLiteral("Close"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                              .arg(palette::css(palette::danger))
                              .arg(side / 2));
    QObject::connect(button, &QToolButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(button);
    layout->addLayout(row);
    if (divided)
        layout->addWidget(divider());
    *close = button;
    return layout;
}

QWidget* amountField(QWidget* parent, const QString& hint, const QString& name, QLineEdit** field)
{
    auto* frame = new QFrame(parent);
    // The frame's name is derived from the field's, so the two can be told apart when looked up by
    // name.
    frame->setObjectName(name + QStringLiteral("Frame"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scaler::w(6));
    row->addWidget(textLabel(QStringLiteral("Rs "), 14, QFont::Bold, palette::blueGrey));
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    // Digits, a point, a sign and blanks: what does not read as a number is refused with a notice.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9. ]*")), edit));
    edit->setMinimumHeight(qMax(28, Scaler::h(40)));
    row->addWidget(edit, 1);
    *field = edit;
    return frame;
}

} // namespace drawerFormat
