#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class DimmedDialog;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// How the drawer's screens and dialogs write money and time, and the parts their dialogs share.
namespace drawerFormat {

// "Rs " and the amount with two decimals; a negative amount keeps its minus after "Rs ".
QString money(double amount);
// "dd MMM yyyy, hh:mm AM" in the application's locale (English, United States).
QString dateTime(const QDateTime& value);
QString date(const QDateTime& value);
QString time(const QDateTime& value);
// The whole hours and the remaining minutes from `start` to `end`: "2h 5m".
QString duration(const QDateTime& start, const QDateTime& end);
// The text of an amount field read as a decimal number after trimming; none when it reads as none.
std::optional<double> amountOf(const QString& text);

// Lays out the top of `dialog`'s panel: the bold title and, at the right, a red round close button
// named "closeButton" (returned through `close`) that rejects the dialog; a divider under them when
// asked. Answers the panel's layout.
QVBoxLayout* panelTop(DimmedDialog& dialog, const QString& title, QToolButton** close, bool divided = true);
// An amount field with the "Rs " prefix in front; the field is named `name`.
QWidget* amountField(QWidget* parent, const QString& hint, const QString& name, QLineEdit** field);

} // namespace drawerFormat
