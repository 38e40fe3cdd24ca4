#include "shell/placeholder_screen.h"

#include "providers/app_context.h"
#include "shell/header.h"
#include "shell/side_menu.h"

#include "theme/icons.h"
#include "theme/palette.h"
#include "theme/scaler.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& title, const QString& routeName, QWidget* parent)
    : QWidget(parent), m_title(title), m_routeName(routeName)
{
    setObjectName(QStringLiteral("placeholderScreen"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(palette::lightCyan));
    setPalette(colours);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_sideMenuSlot = new QWidget(this);
    m_sideMenuSlot->setObjectName(QStringLiteral("sideMenuSlot"));
    m_sideMenuSlot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_sideMenuSlot->hide();
    row->addWidget(m_sideMenuSlot);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    m_headerSlot = new QWidget(this);
    m_headerSlot->setObjectName(QStringLiteral("headerSlot"));
    m_headerSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_headerSlot->hide();
    column->addWidget(m_headerSlot);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    column->addLayout(content, 1);

    auto* card = new QFrame(this);
    card->setProperty("card", true);
    card->setMinimumWidth(Scaler::w(420));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(Scaler::w(40), Scaler::h(32), Scaler::w(40), Scaler::h(32));
    cardLayout->setSpacing(Scaler::h(10));

    auto* icon = new QLabel(card);
    icon->setPixmap(Icons::pixmap(QStringLiteral("construction"), Scaler::sp(48), QColor(palette::accent)));
    icon->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(icon);

    m_titleLabel = new QLabel(title, card);
    m_titleLabel->setObjectName(QStringLiteral("placeholderTitle"));
    m_titleLabel->setFont(Scaler::font(24, QFont::Bold));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::darkTeal)));
    cardLayout->addWidget(m_titleLabel);

    m_routeLabel = new QLabel(routeName, card);
    m_routeLabel->setObjectName(QStringLiteral("placeholderRoute"));
    m_routeLabel->setFont(Scaler::font(13));
    m_routeLabel->setAlignment(Qt::AlignCenter);
    m_routeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::blueGrey)));
    m_routeLabel->setVisible(!routeName.isEmpty());
    cardLayout->addWidget(m_routeLabel);

    content->addStretch(1);
    content->addWidget(card, 0, Qt::AlignHCenter);
    content->addStretch(1);
}

PlaceholderScreen* PlaceholderScreen::managementScreen(const QString& title, const QString& routeName,
                                                       const QString& selectedItem, AppContext& context)
{
    auto* screen = new PlaceholderScreen(title, routeName);
    screen->setSideMenu(new SideMenu(selectedItem, context.users()));
    screen->setHeader(new Header(context));
    return screen;
}

void PlaceholderScreen::setSideMenu(QWidget* sideMenu)
{
    fillSlot(m_sideMenuSlot, sideMenu);
}

void PlaceholderScreen::setHeader(QWidget* header)
{
    fillSlot(m_headerSlot, header);
}

void PlaceholderScreen::fillSlot(QWidget* slot, QWidget* content)
{
    QLayout* layout = slot->layout();
    if (!layout) {
        layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (content)
        layout->addWidget(content);
    slot->setVisible(content != nullptr);
}
