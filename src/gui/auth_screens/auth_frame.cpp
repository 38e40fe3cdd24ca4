/*
 * Lays out a sign-in page as two equal halves, a scrolling column of form elements and a side
 * panel, and keeps both in step with the window's scale. The methods that build an element create
 * its widgets, hand a closure with the scale-dependent sizes to onRescale, and append the element
 * to the column below a gap. When the Scaler reports a change, the stored closures run again in
 * the order they were added. They hold plain pointers, so an element has to live as long as the
 * frame. Busy and eye-button state is kept on the widgets themselves, which lets the helpers work
 * from a button or field alone.
 */
#include "gui/auth_screens/auth_frame.h"

#include "gui/theme/app_images.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/spinner.h"
#include "gui/widgets/svg_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Design units of the frame and its elements.
constexpr double columnPaddingX = 80;
constexpr double columnPaddingY = 48;
constexpr double logoWidth = 180;
constexpr double titleSize = 28;
constexpr double textSize = 14;
constexpr double captionSize = 12;
constexpr double fieldHeight = 48;
constexpr double fieldIconSize = 20;
constexpr double fieldIconMargin = 12;
constexpr double buttonHeight = 50;
constexpr double buttonTextSize = 16;
constexpr double busyRingSize = 22;

// The usual gaps above each kind of element.
constexpr double gapAboveTitle = 32;
constexpr double gapAboveExplanation = 8;
constexpr double gapAboveLabel = 24;
constexpr double gapAboveField = 8;
constexpr double gapAboveMainButton = 32;
constexpr double gapAboveLinkLine = 24;
constexpr double gapAboveDivider = 24;

// Keys under which a widget carries its own state: the name of the icon it shows, the caption to
// restore after a busy spell, and the busy flag. The last constant is the object name by which a
// field's eye button is found again.
const char* const iconNameProperty = "iconName";
const char* const idleTextProperty = "idleText";
const char* const busyProperty = "busy";
const char* const eyeButtonName = "eyeButton";

// A button shows its text as given: "&" there is a character, not the mark of a keyboard shortcut.
QString literal(QString text)
{
    // "Save & exit" becomes "Save && exit", which Qt draws with a single "&". setBusy stores and
    // restores this doubled form as it is; sending it through here again would double it once
    // more.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString colourRule(QRgb colour)
{
    return QStringLiteral("color: %1;").arg(palette::css(colour));
}

QLabel* textLabel(const QString& text, QRgb colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(colourRule(colour));
    // Without this, Qt guesses the format, and a text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The frame becomes the owner of `sidePanel`; with a null one it shows the banner picture instead.
AuthFrame::AuthFrame(QWidget* sidePanel, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("authFrame"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(palette::white));
    setPalette(colours);

    auto* halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("authColumn"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content is stretched to the height of the viewport; without that the two stretches
    // around the column would have no spare room to share, and a short page would not be centred.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ignored: the two halves share the width equally whatever their content asks for.
    m_scrollArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("authColumnContent"));
    m_content->setAutoFillBackground(true);
    m_content->setPalette(colours);
    auto* centring = new QVBoxLayout(m_content);
    centring->setSpacing(0);
    // The elements get a layout of their own inside the centring one, so that its item count
    // starts at zero. addGap relies on that to recognise the first element.
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // A short page stands in the middle of the column's height; a long one scrolls.
    centring->addStretch(1);
    centring->addLayout(m_column);
    centring->addStretch(1);
    m_scrollArea->setWidget(m_content);
    halves->addWidget(m_scrollArea, 1);

    m_sidePanel = sidePanel ? sidePanel : new SvgPicture(appImages::banner(), SvgPicture::Fit::Cover);
    // A panel that arrives with a name keeps it, so lookups and style rules using that name still
    // match.
    if (m_sidePanel->objectName().isEmpty())
        m_sidePanel->setObjectName(QStringLiteral("authSidePanel"));
    m_sidePanel->setParent(this);
    // Ignored in both directions, so the panel's preferred size affects neither the split of the
    // width nor the height of the page.
    m_sidePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    halves->addWidget(m_sidePanel, 1);

    onRescale([centring] {
        centring->setContentsMargins(Scaler::w(columnPaddingX), Scaler::h(columnPaddingY), Scaler::w(columnPaddingX),
                                     Scaler::h(columnPaddingY));
    });
    connect(&Scaler::instance(), &Scaler::changed, this, &AuthFrame::rescale);
}

QString AuthFrame::requiredLabel(const QString& label)
{
    return label + QStringLiteral(" *");
}

SvgPicture* AuthFrame::addLogo()
{
    auto* logo = new SvgPicture(appImages::logo(), SvgPicture::Fit::Contain, m_content);
    logo->setObjectName(QStringLiteral("logo"));
    // The width is scaled and the height follows from the picture's own proportions, so the logo
    // is not distorted at any scale.
    onRescale([logo] {
        const int width = Scaler::w(logoWidth);
        logo->setFixedSize(width, logo->heightForWidth(width));
    });
    addWidget(logo, 0, Qt::AlignHCenter);
    return logo;
}

QLabel* AuthFrame::addTitle(const QString& text)
{
    QLabel* title = textLabel(text, palette::darkTeal, m_content);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    onRescale([title] { title->setFont(Scaler::font(titleSize, QFont::Bold)); });
    addWidget(title, gapAboveTitle);
    return title;
}

QLabel* AuthFrame::addExplanation(const QString& text)
{
    QLabel* explanation = textLabel(text, palette::blueGrey, m_content);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    onRescale([explanation] { explanation->setFont(Scaler::font(textSize)); });
    addWidget(explanation, gapAboveExplanation);
    return explanation;
}

QLabel* AuthFrame::addLabel(const QString& label, bool required)
{
    QLabel* caption = textLabel(required ? requiredLabel(label) : label, palette::darkTeal, m_content);
    caption->setWordWrap(true);
    onRescale([caption] { caption->setFont(Scaler::font(textSize, QFont::DemiBold)); });
    addWidget(caption, gapAboveLabel);
    return caption;
}

// Adds the caption and then the field as two elements of the column. An empty `icon` leaves the
// end of the field free, which addPasswordField needs for its eye button.
QLineEdit* AuthFrame::addField(const QString& label, const QString& hint, const QString& icon, bool required)
{
    QLabel* caption = addLabel(label, required);
    auto* field = new QLineEdit(m_content);
    field->setPlaceholderText(hint);
    // The buddy link lets accessibility tools name the field by its caption.
    caption->setBuddy(field);
    onRescale([field] {
        field->setFont(Scaler::font(textSize));
        field->setFixedHeight(Scaler::h(fieldHeight));
    });
    if (!icon.isEmpty()) {
        // The icon is a child of the field, not of the column, so it lies inside the field's frame
        // and moves with it.
        auto* iconLabel = new QLabel(field);
        iconLabel->setObjectName(QStringLiteral("fieldIcon"));
        iconLabel->setProperty(iconNameProperty, icon);
        // Decoration: clicks on it reach the field.
        iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeAtEnd(field, iconLabel);
        // The pixmap is drawn afresh for the new size instead of being stretched, which keeps it
        // sharp.
        onRescale([iconLabel, icon] {
            const int size = Scaler::sp(fieldIconSize);
            iconLabel->setPixmap(Icons::pixmap(icon, size, QColor(palette::blueGrey)));
            iconLabel->setFixedSize(size, size);
        });
    }
    addWidget(field, gapAboveField);
    return field;
}

QLineEdit* AuthFrame::addPasswordField(const QString& label, const QString& hint, Eye eye, bool required)
{
    // No icon is passed on: placeAtEnd installs a layout on the field, and a widget can hold just
    // one, which the eye button takes.
    QLineEdit* field = addField(label, hint, QString(), required);
    field->setEchoMode(QLineEdit::Password);
    // The style's own mask character differs between platforms; the pages show "•".
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    // A field not yet shown takes a style sheet of its own only when it is polished, and the mask
    // character is read on a change of style alone: announce one now.
    field->ensurePolished();
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(field, &styleChange);

    auto* button = new QToolButton(field);
    button->setObjectName(QString::fromLatin1(eyeButtonName));
    // A click on the eye leaves the keyboard focus in the field, and Tab goes past the button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px; }"));
    if (eye == Eye::Toggle) {
        button->setCursor(Qt::PointingHandCursor);
        // The present state is read from the field at the moment of the click, so the toggle stays
        // right when other code has called showPassword. The field is the context object, which
        // ends the connection when it is destroyed.
        connect(button, &QToolButton::clicked, field, [field] { showPassword(field, !isPasswordShown(field)); });
    } else {
        // Decoration only: clicks on it reach the field.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeAtEnd(field, button);
    onRescale([button] {
        const int size = Scaler::sp(fieldIconSize);
        button->setIconSize(QSize(size, size));
        button->setFixedSize(size, size);
    });
    // Runs after the button has its name and parent, because showPassword finds it through them;
    // this call gives it its first icon.
    showPassword(field, false);
    return field;
}

QPushButton* AuthFrame::addMainButton(const QString& text)
{
    auto* button = new QPushButton(literal(text), m_content);
    button->setObjectName(QStringLiteral("mainButton"));
    // Inside a dialog a push button is otherwise an automatic default, which Enter pressed in a
    // field could trigger.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    onRescale([button] {
        button->setFont(Scaler::font(buttonTextSize, QFont::DemiBold));
        button->setFixedHeight(Scaler::h(buttonHeight));
        // The ring does not exist until the button is first made busy, so there is none on the
        // first run of this closure.
        if (auto* ring = button->findChild<Spinner*>())
            ring->setDiameter(Scaler::sp(busyRingSize));
    });
    addWidget(button, gapAboveMainButton);
    return button;
}

// Puts plain text and a link-like button on one line and returns the button, so the caller can
// connect its click.
QPushButton* AuthFrame::addLinkLine(const QString& prefix, const QString& link)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel* lead = textLabel(prefix, palette::blueGrey, m_content);
    lead->setObjectName(QStringLiteral("linkLinePrefix"));
    auto* button = new QPushButton(literal(link), m_content);
    button->setProperty("variant", QStringLiteral("link"));
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-decoration: none; }"));
    onRescale([lead, button] {
        lead->setFont(Scaler::font(textSize));
        button->setFont(Scaler::font(textSize, QFont::DemiBold));
    });
    // Equal stretches at both ends centre the prefix and the link as one group.
    row->addStretch(1);
    row->addWidget(lead);
    row->addWidget(button);
    row->addStretch(1);
    addRow(row, gapAboveLinkLine);
    return button;
}

QLabel* AuthFrame::addDivider(const QString& caption)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Makes one of the two rules beside the caption. Both get stretch 1 and the caption 0, so the
    // caption takes its own width and the rules share the rest equally.
    auto makeLine = [this] {
        auto* line = new QFrame(m_content);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(palette::css(palette::paleTeal)));
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return line;
    };
    QLabel* text = textLabel(caption, palette::greyText, m_content);
    text->setObjectName(QStringLiteral("dividerCaption"));
    row->addWidget(makeLine(), 1, Qt::AlignVCenter);
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addWidget(makeLine(), 1, Qt::AlignVCenter);
    onRescale([row, text] {
        row->setSpacing(Scaler::w(12));
        text->setFont(Scaler::font(captionSize, QFont::DemiBold));
    });
    addRow(row, gapAboveDivider);
    return text;
}

// The gap goes in before the widget, so it lies above it. A widget made elsewhere is moved to the
// column's content, which then owns it.
void AuthFrame::addWidget(QWidget* widget, double gap, Qt::Alignment alignment)
{
    addGap(gap);
    if (widget->parentWidget() != m_content)
        widget->setParent(m_content);
    m_column->addWidget(widget, 0, alignment);
}

void AuthFrame::addRow(QHBoxLayout* row, double gap)
{
    addGap(gap);
    m_column->addLayout(row);
}

// Adds the space even at the top of the column, unlike addGap. The closure keeps the unscaled
// `units`, so rounding does not build up over repeated rescaling. The column owns the spacer.
void AuthFrame::addSpacing(double units)
{
    auto* spacer = new QSpacerItem(0, Scaler::h(units), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_column->addItem(spacer);
    onRescale([spacer, units] { spacer->changeSize(0, Scaler::h(units), QSizePolicy::Minimum, QSizePolicy::Fixed); });
}

// A title placed first gets no space above it; after a logo the same title gets its 32 units. A
// gap of zero or less adds nothing, and a spacer already in the column counts as an element.
void AuthFrame::addGap(double units)
{
    // The first element sits at the top of the column.
    if (m_column->count() > 0 && units > 0)
        addSpacing(units);
}

void AuthFrame::setBusy(QPushButton* button, bool busy)
{
    // A repeated call must stop here: a second busy call would save the already emptied text as
    // the idle text, and the caption would be lost.
    if (!button || isBusy(button) == busy)
        return;
    auto* ring = button->findChild<Spinner*>();
    if (busy) {
        // The ring is created on first use and afterwards just hidden and shown, so the button
        // gets its layout once.
        if (!ring) {
            ring = new Spinner(button);
            ring->setColor(QColor(palette::white));
            ring->setDiameter(Scaler::sp(busyRingSize));
            ring->setLineWidth(2.5);
            auto* centre = new QHBoxLayout(button);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(ring, 0, Qt::AlignCenter);
        }
        // Saved before the text is cleared; the other branch puts it back, replacing any text set
        // in the meantime.
        button->setProperty(idleTextProperty, button->text());
        button->setText(QString());
        ring->show();
    } else {
        button->setText(button->property(idleTextProperty).toString());
        if (ring)
            ring->hide();
    }
    button->setProperty(busyProperty, busy);
    // Leaving the busy state enables the button, whatever its state was before it became busy.
    button->setEnabled(!busy);
}

bool AuthFrame::isBusy(const QPushButton* button)
{
    // A button that was never busy lacks the property, and the invalid value reads as false; so
    // does a null button.
    return button && button->property(busyProperty).toBool();
}

bool AuthFrame::isPasswordShown(const QLineEdit* field)
{
    // The echo mode itself is the record of the state, so no separate flag has to be kept in step.
    return field && field->echoMode() == QLineEdit::Normal;
}

QString AuthFrame::eyeIconName(const QLineEdit* field)
{
    const auto* button = field ? field->findChild<QToolButton*>(QString::fromLatin1(eyeButtonName)) : nullptr;
    // Empty for a null field and for one without an eye button.
    return button ? button->property(iconNameProperty).toString() : QString();
}

void AuthFrame::showPassword(QLineEdit* field, bool shown)
{
    field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // The echo mode is already set by now, so a field without an eye button is still switched.
    auto* button = field->findChild<QToolButton*>(QString::fromLatin1(eyeButtonName));
    if (!button)
        return;
    // A crossed-out eye while the text is hidden, an open one while it shows.
    const QString icon = shown ? QStringLiteral("visibility") : QStringLiteral("visibility_off");
    // The name is stored beside the icon because eyeIconName reads it back from here.
    button->setProperty(iconNameProperty, icon);
    button->setIcon(Icons::icon(icon, QColor(palette::blueGrey)));
}

void AuthFrame::placeAtEnd(QLineEdit* field, QWidget* end)
{
    // The layout sits on the field itself, and the stretch pushes `end` to the far side. Call this
    // once per field.
    auto* slot = new QHBoxLayout(field);
    slot->setSpacing(0);
    slot->addStretch(1);
    slot->addWidget(end, 0, Qt::AlignVCenter);
    // The text stops before the icon.
    onRescale([field, slot] {
        const int margin = Scaler::w(fieldIconMargin);
        slot->setContentsMargins(0, 0, margin, 0);
        // With an icon of 20 pixels and a margin of 12, the text keeps 32 pixels clear at that
        // end.
        field->setTextMargins(0, 0, Scaler::sp(fieldIconSize) + margin, 0);
    });
}

// Applies the sizes at once, so a new element is right before any change of scale, then keeps the
// closure for later ones.
void AuthFrame::onRescale(std::function<void()> apply)
{
    apply();
    m_rescalers.append(std::move(apply));
}

void AuthFrame::rescale()
{
    // A closure must not call onRescale or addSpacing, since both append to the list being walked
    // here.
    for (const auto& apply : std::as_const(m_rescalers))
        apply();
    // changeSize on a spacer does not tell its layout, so the column is told here to work out its
    // heights again.
    m_column->invalidate();
}
