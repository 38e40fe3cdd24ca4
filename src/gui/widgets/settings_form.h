#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The building blocks the settings sections share: the white card, the section title, captioned
// fields and the sizes of the design. Every size is in design units and follows the scaler.
class SettingsForm
{
public:
    SettingsForm() = delete;

    static constexpr double cardPadding = 24;
    static constexpr double gap = 16;
    static constexpr double titleSize = 18;
    static constexpr double captionSize = 13;
    static constexpr double textSize = 14;
    static constexpr double fieldHeight = 44;
    static constexpr double buttonHeight = 44;

    // A white rounded card laid out as a column, with the section's padding and gaps.
    static QVBoxLayout* makeCard(QFrame* card);
    // The section title: an icon in `iconColour` and the bold title text.
    static QWidget* titleRow(const QString& icon, const QString& title, const QColor& iconColour);
    // `input` under its caption.
    static QWidget* captioned(const QString& caption, QWidget* input);
    // Two widgets side by side, sharing the width.
    static QWidget* pair(QWidget* left, QWidget* right);

    static QLineEdit* lineEdit(const QString& objectName);
    // A multi-line field `lines` lines high.
    static QPlainTextEdit* multiLine(const QString& objectName, int lines);
    static QComboBox* comboBox(const QString& objectName);
    static QLabel* label(const QString& text, QRgb colour, double size, int weight = 400);
    // Gives `button` the form's button text and height, following the scale.
    static void scaleButton(QPushButton* button);
};
