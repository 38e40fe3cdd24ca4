/*
 * Builds the pieces that catalogue screens and dialogs share: the framed page, the heading row and
 * the footer row. No signals are connected here, so the caller wires the buttons it gets back
 * through the reference parameters. The two rows are returned without a parent and must be added
 * to the caller's layout.
 */
#include "gui/dashboard_screen/products/catalogue_screen_parts.h"

#include "core/providers/app_context.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogueParts {

ManagementFrame* frameScreen(QWidget* screen, const QString& objectName, const QString& menuLabel, AppContext& context)
{
    screen->setObjectName(objectName);
    // Installs the screen's top layout, so `screen` must not have one yet: Qt refuses a second.
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new ManagementFrame(screen);
    frame->setSideMenu(new SideMenu(menuLabel, context.users()));
    frame->setHeader(new Header(context));
    layout->addWidget(frame);
    return frame;
}

QHBoxLayout* dialogHeading(const QString& title, QPushButton*& close, const QString& icon)
{
    auto* heading = new QHBoxLayout;
    if (!icon.isEmpty())
        heading->addWidget(iconLabel(icon, 22, palette::accent));
    QLabel* label = textLabel(title, 18, QFont::Bold, palette::darkTeal);
    label->setObjectName(QStringLiteral("titleLabel"));
    // The title takes the spare width, which pushes the close button to the right edge.
    heading->addWidget(label, 1);
    close = new QPushButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(Icons::icon(QStringLiteral("close"), QColor(palette::blueGrey)));
    close->setProperty("variant", QStringLiteral("text"));
    const int side = Scaler::w(32);
    close->setFixedSize(side, side);
    // Half the side as radius makes the square a circle: 32 pixels give a radius of 16.
    close->setStyleSheet(
        QStringLiteral("QPushButton#closeButton { border-radius: %1px; padding: 0px; }").arg(side / 2));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field could
    // then press this one.
    close->setAutoDefault(false);
    heading->addWidget(close);
    return heading;
}

// `confirm` must be a real button, as its name is read and its settings are changed.
QHBoxLayout* dialogButtons(QPushButton*& cancel, QPushButton* confirm)
{
    cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("outlined"));
    cancel->setAutoDefault(false);
    if (confirm->objectName().isEmpty())
        confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    return buttons;
}

} // namespace catalogueParts
