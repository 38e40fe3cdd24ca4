#pragma once

#include <QRgb>
#include <QString>
#include <QVariant>

class QWidget;

// A control whose style sheet, set once, holds all of its looks, chosen by a property of the
// control (`QPushButton[selected="true"] { ... }`). Turning the property is far cheaper than a new
// style sheet, which Qt parses and applies to the control and its children again.
namespace styleState {

// Sets the property and polishes the control again, only when the value differs. Whether it did.
bool set(QWidget* widget, const char* property, const QVariant& value);

// The style sheet of a choice button: white with a thin grey border, and while its "selected"
// property is true tinted with `colour` (at `tint` opacity) under a border and text of it.
// `padding` is added to both looks.
QString selectedTintSheet(QRgb colour, double tint, const QString& padding = QString());

} // namespace styleState
