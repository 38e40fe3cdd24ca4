#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SvgPicture;

// The two halves shared by the sign-in and account pages: at the left a white column that scrolls
// vertically (logo, title, explanation, inputs, main button, link line), at the right a side panel
// of the same width: the banner picture covering its half, unless the page gives its own panel
// (the sign-in illustration of the login and registration screens).
//
// The add… helpers append the page's elements from top to bottom in the common look, each with
// its usual gap above it; every size is in design units and is laid out again when the scale
// changes. Anything else a page needs goes in through `addWidget`, `addRow` or `column()`.
class AuthFrame : public QWidget
{
    Q_OBJECT

public:
    // The icon at the end of a password field: a button that shows and hides the text, or a
    // crossed-out eye that is only decoration.
    enum class Eye { Toggle, Decoration };

    // `sidePanel` (taken over) fills the right half; none: the banner picture.
    explicit AuthFrame(QWidget* sidePanel = nullptr, QWidget* parent = nullptr);

    // "Email Address" -> "Email Address *": the label of an input that must be filled.
    static QString requiredLabel(const QString& label);

    QWidget* sidePanel() const { return m_sidePanel; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The left column's content, top to bottom.
    QVBoxLayout* column() const { return m_column; }

    // The application logo, 180 wide, centred.
    SvgPicture* addLogo();
    // The page's heading and the explanation under it (wrapped).
    QLabel* addTitle(const QString& text);
    QLabel* addExplanation(const QString& text);
    // The label of an input; `required` adds " *".
    QLabel* addLabel(const QString& label, bool required = true);
    // A label and a text field under it, with `hint` and the icon of that Material name at the
    // field's end (none for an empty name).
    QLineEdit* addField(const QString& label, const QString& hint, const QString& icon, bool required = true);
    // A label and a field whose characters show as "•", with an eye at its end.
    QLineEdit* addPasswordField(const QString& label, const QString& hint, Eye eye, bool required = true);
    // The full-width main button. Button texts show "&" as it is (the button's `text()` holds it
    // doubled, as Qt asks).
    QPushButton* addMainButton(const QString& text);
    // A centred line of `prefix` followed by the link `link`; returns the link.
    QPushButton* addLinkLine(const QString& prefix, const QString& link);
    // A thin line across the column with `caption` in its middle; returns the caption.
    QLabel* addDivider(const QString& caption);
    // Any other element, `gap` design units below the previous one.
    void addWidget(QWidget* widget, double gap, Qt::Alignment alignment = {});
    void addRow(QHBoxLayout* row, double gap);
    // Extra room of `units` design units.
    void addSpacing(double units);

    // While busy, a main button is disabled and shows a small white progress ring instead of its
    // text; afterwards it shows its text again.
    static void setBusy(QPushButton* button, bool busy);
    static bool isBusy(const QPushButton* button);

    // Whether a password field made by `addPasswordField` shows its text, and the Material name of
    // the icon at its end ("visibility_off" while hidden, "visibility" while shown).
    static bool isPasswordShown(const QLineEdit* field);
    static QString eyeIconName(const QLineEdit* field);

    // Runs `apply` now and again whenever the scale changes: for sizes a page sets itself.
    void onRescale(std::function<void()> apply);

private:
    void rescale();
    void addGap(double units);
    static void showPassword(QLineEdit* field, bool shown);
    // Puts `end` (an icon) at the right end inside `field`.
    void placeAtEnd(QLineEdit* field, QWidget* end);

    QWidget* m_sidePanel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<std::function<void()>> m_rescalers;
};
