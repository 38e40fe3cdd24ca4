/*
 * Builds the pieces of a settings page and keeps them in step with the interface scale. Inputs can
 * be wrapped by `captioned`, set side by side by `pair`, and added to the column that `makeCard`
 * returns. Fixed heights and layout spacings are set only inside the callbacks handed to
 * `Scaler::onRescale`, so a size set from outside may be overwritten at the next rescale.
 */
#include "gui/widgets/settings_form.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout* SettingsForm::makeCard(QFrame* card)
{
    card->setProperty("card", true);
    // With a Maximum policy the size hint is the upper limit, so a card does not swell to fill
    // spare height on the page.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(card);
    // The layout belongs to `card`, which is also the object handed to the scaler, so the captured
    // pointer and the card share a lifetime.
    Scaler::onRescale(card, [layout] {
        const int x = Scaler::w(cardPadding);
        const int y = Scaler::h(cardPadding);
        layout->setContentsMargins(x, y, x, y);
        layout->setSpacing(Scaler::h(gap));
    });
    return layout;
}

QWidget* SettingsForm::titleRow(const QString& icon, const QString& title, const QColor& iconColour)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* iconLabel = new QLabel;
    iconLabel->setObjectName(QStringLiteral("sectionIcon"));
    auto* text = label(title, palette::darkTeal, titleSize, QFont::Bold);
    text->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(iconLabel);
    // The title takes all the spare width, which keeps the icon at the left edge.
    layout->addWidget(text, 1);
    // Icon name and colour are captured by value because the callback outlives this call; the
    // pixmap is made anew at each size instead of being stretched.
    Scaler::onRescale(row, [iconLabel, icon, iconColour, layout] {
        const int size = Scaler::sp(24);
        iconLabel->setPixmap(Icons::pixmap(icon, size, iconColour));
        iconLabel->setFixedSize(size, size);
        layout->setSpacing(Scaler::w(10));
    });
    return row;
}

QWidget* SettingsForm::captioned(const QString& caption, QWidget* input)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = label(caption, palette::blueGrey, captionSize, QFont::DemiBold);
    text->setObjectName(QStringLiteral("caption"));
    // Lets a shortcut letter marked with `&` in a plain-text caption move the focus to the field.
    text->setBuddy(input);
    layout->addWidget(text);
    // Adding the input to the layout makes `box` its parent, and so its owner.
    layout->addWidget(input);
    Scaler::onRescale(box, [layout] { layout->setSpacing(Scaler::h(6)); });
    return box;
}

QWidget* SettingsForm::pair(QWidget* left, QWidget* right)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretch factors divide the width evenly as far as the minimum sizes allow.
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    Scaler::onRescale(row, [layout] { layout->setSpacing(Scaler::w(gap)); });
    return row;
}

QLineEdit* SettingsForm::lineEdit(const QString& objectName)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    Scaler::onRescale(field, [field] {
        // The font goes first because the height is measured from it; in the other order the
        // height would lag one rescale behind.
        field->setFont(Scaler::font(textSize));
        // The text sets a floor under the scaled height: if the scale gives 22 px and the font is
        // 15 px high, the field becomes 33 px.
        field->setFixedHeight(qMax(Scaler::h(fieldHeight), QFontMetrics(field->font()).height() + 18));
    });
    return field;
}

QPlainTextEdit* SettingsForm::multiLine(const QString& objectName, int lines)
{
    auto* field = new QPlainTextEdit;
    field->setObjectName(objectName);
    // Tab moves on to the next field instead of typing a tab character.
    field->setTabChangesFocus(true);
    Scaler::onRescale(field, [field, lines] {
        field->setFont(Scaler::font(textSize));
        // The height follows the text alone: three lines spaced at 17 px give 51 + 26 = 77 px.
        field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * lines + 26);
    });
    return field;
}

QComboBox* SettingsForm::comboBox(const QString& objectName)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    Scaler::onRescale(box, [box] {
        box->setFont(Scaler::font(textSize));
        // The same rule as in `lineEdit`, so a combo box beside a line edit has an equal height.
        box->setFixedHeight(qMax(Scaler::h(fieldHeight), QFontMetrics(box->font()).height() + 18));
    });
    return box;
}

QLabel* SettingsForm::label(const QString& text, QRgb colour, double size, int weight)
{
    QLabel* label = textLabel(text, size, QFont::Weight(weight), colour);
    // Form texts may hold rich text (a caption with a link).
    label->setTextFormat(Qt::AutoText);
    return label;
}

void SettingsForm::scaleButton(QPushButton* button)
{
    Scaler::onRescale(button, [button] {
        button->setFont(Scaler::font(textSize, QFont::DemiBold));
        // Never lower than its text and the style sheet's padding: text stops shrinking at 11 px.
        button->setFixedHeight(qMax(Scaler::h(buttonHeight), QFontMetrics(button->font()).height() + 18));
    });
}
