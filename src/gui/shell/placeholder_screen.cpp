/*
 * Puts a centred card with an icon, a title and a route name on a page inside the management
 * frame. The constructor alone gives a screen with both slots unfilled; the factory adds the side
 * menu and the header, and the slot methods simply forward to the frame.
 */
#include "gui/shell/placeholder_screen.h"

#include "core/providers/app_context.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& title, const QString& routeName, QWidget* parent)
    : QWidget(parent), m_title(title), m_routeName(routeName)
{
    setObjectName(QStringLiteral("placeholderScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ManagementFrame(this);
    layout->addWidget(m_frame);

    auto* page = new QWidget;
    auto* content = new QVBoxLayout(page);
    content->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));

    auto* card = new QFrame;
    card->setProperty("card", true);
    card->setMinimumWidth(Scaler::w(420));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(Scaler::w(40), Scaler::h(32), Scaler::w(40), Scaler::h(32));
    cardLayout->setSpacing(Scaler::h(10));

    QLabel* icon = iconLabel(QStringLiteral("construction"), 48, palette::accent);
    cardLayout->addWidget(icon, 0, Qt::AlignHCenter);

    m_titleLabel = textLabel(title, 24, QFont::Bold, palette::darkTeal);
    m_titleLabel->setObjectName(QStringLiteral("placeholderTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    cardLayout->addWidget(m_titleLabel);

    m_routeLabel = textLabel(routeName, 13, QFont::Normal, palette::blueGrey);
    m_routeLabel->setObjectName(QStringLiteral("placeholderRoute"));
    m_routeLabel->setAlignment(Qt::AlignCenter);
    // A hidden label takes no room in the layout, so a card without a route closes up below its
    // title.
    m_routeLabel->setVisible(!routeName.isEmpty());
    cardLayout->addWidget(m_routeLabel);

    // The equal stretches above and below the card centre it vertically, while its own alignment
    // centres it horizontally instead of letting it fill the page's width.
    content->addStretch(1);
    content->addWidget(card, 0, Qt::AlignHCenter);
    content->addStretch(1);
    m_frame->setPage(page);
}

PlaceholderScreen* PlaceholderScreen::managementScreen(const QString& title, const QString& routeName,
                                                       const QString& selectedItem, AppContext& context)
{
    // Created without a parent, so the caller must place it in a widget tree or delete it; a
    // navigator does the former by adding it to its stack.
    auto* screen = new PlaceholderScreen(title, routeName);
    // With an empty label no menu is built and the left slot stays unfilled, whereas the header
    // below is added in either case.
    if (!selectedItem.isEmpty())
        screen->setSideMenu(new SideMenu(selectedItem, context.users()));
    // The header keeps a reference to the context, which must therefore outlive this screen.
    screen->setHeader(new Header(context));
    return screen;
}

QWidget* PlaceholderScreen::sideMenuSlot() const
{
    return m_frame->sideMenuSlot();
}

QWidget* PlaceholderScreen::headerSlot() const
{
    return m_frame->headerSlot();
}

void PlaceholderScreen::setSideMenu(QWidget* sideMenu)
{
    m_frame->setSideMenu(sideMenu);
}

void PlaceholderScreen::setHeader(QWidget* header)
{
    m_frame->setHeader(header);
}
