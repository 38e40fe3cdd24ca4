#pragma once

#include <QString>

class DimmedDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The parts the mobile-load dialogs share: their header band, captioned fields and button row.
namespace mobileLoadForm {

// The title "titleLabel" with `subtitle` under it and the red round close button at the right.
QVBoxLayout* top(DimmedDialog& dialog, const QString& title, const QString& subtitle, QToolButton** close);
// A one-line field named `name` with its caption above and, when given, a help line under it.
QWidget* field(QWidget* parent, const QString& caption, const QString& hint, const QString& name, QLineEdit** edit,
               const QString& help = {});
// "Cancel" (rejects the dialog) and the main button with a check icon, at the right; neither is a
// default button.
QHBoxLayout* buttons(DimmedDialog& dialog, const QString& mainText, QPushButton** cancel, QPushButton** main);
// Two parts side by side, the first `leftStretch` to the second's `rightStretch`.
QHBoxLayout* pair(QWidget* left, QWidget* right, int leftStretch = 1, int rightStretch = 1);
// "Rs. " and the amount rounded to whole rupees, as the lists write money.
QString rupees(double amount);

} // namespace mobileLoadForm
