/*
 * Lays out the shell of a management screen: a side slot at the left and, beside it, a column of
 * header slot, optional top band, scroll area and optional footer. The constructor builds the
 * fixed parts once; later calls swap widgets in and out of them, hiding the old one at once and
 * leaving its deletion to the event loop. Bands find their place in the column relative to the
 * scroll area. The first show event starts a timer that runs the stored first-frame action.
 */
#include "gui/widgets/management_frame.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

ManagementFrame::ManagementFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("managementFrame"));
    // A plain child widget does not paint its Window colour by itself, so the fill must be on for
    // the colour set below to show.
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
    // A hidden widget takes no room in a layout, so an unfilled slot leaves no gap; `fillSlot`
    // shows it again.
    m_sideMenuSlot->hide();
    row->addWidget(m_sideMenuSlot);

    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    row->addLayout(m_column, 1);

    m_headerSlot = new QWidget(this);
    m_headerSlot->setObjectName(QStringLiteral("headerSlot"));
    m_headerSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_headerSlot->hide();
    m_column->addWidget(m_headerSlot);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("frameScroll"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport would otherwise paint its own ground over the frame's colour.
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_column->addWidget(m_scrollArea, 1);
}

QWidget* ManagementFrame::sideMenu() const
{
    // The slot has no layout until its first fill. A replaced widget has already left the layout,
    // so it is not reported while it waits for deletion.
    QLayout* layout = m_sideMenuSlot->layout();
    return layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

QWidget* ManagementFrame::header() const
{
    QLayout* layout = m_headerSlot->layout();
    return layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

void ManagementFrame::setSideMenu(QWidget* sideMenu)
{
    fillSlot(m_sideMenuSlot, sideMenu);
}

void ManagementFrame::setHeader(QWidget* header)
{
    fillSlot(m_headerSlot, header);
}

void ManagementFrame::setPage(QWidget* page)
{
    // `takeWidget` hands ownership back, so the old page has to be deleted here.
    if (QWidget* old = m_scrollArea->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    if (!page)
        return;
    m_scrollArea->setWidget(page);
    // Must follow `setWidget`, which switches the page's background fill on.
    page->setAutoFillBackground(false);
}

QWidget* ManagementFrame::page() const
{
    return m_scrollArea->widget();
}

void ManagementFrame::setTopBand(QWidget* band)
{
    replaceBand(m_topBand, band, 0);
}

void ManagementFrame::setFooter(QWidget* footer)
{
    replaceBand(m_footer, footer, 1);
}

// A replaced band goes later: it may be inside one of its own handlers right now.
void ManagementFrame::replaceBand(QWidget*& band, QWidget* replacement, int offsetFromBody)
{
    if (band) {
        // Deletion comes later, so the old band gives up its place in the column now. The
        // replacement must be a different widget, as this one is about to be deleted.
        m_column->removeWidget(band);
        band->hide();
        band->deleteLater();
    }
    band = replacement;
    if (!replacement)
        return;
    // With the header at 0 and the body at 1, a top band goes in at 1 and moves the body to 2; a
    // footer then goes in at 2 + 1 = 3.
    m_column->insertWidget(m_column->indexOf(m_scrollArea) + offsetFromBody, replacement);
}

QWidget* ManagementFrame::titleRow(const QString& title, const QString& subtitle, QWidget* trailing, double titleSize,
                                   double subtitleSize, Qt::Alignment trailingAlignment)
{
    // The row is returned without a parent, so it belongs to the caller until it is put into a
    // layout.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("titleRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    QLabel* titleLabel = textLabel(title, titleSize, QFont::Bold, palette::darkTeal);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    texts->addWidget(titleLabel);
    QLabel* subtitleLabel = textLabel(subtitle, subtitleSize, QFont::Normal, palette::blueGrey);
    subtitleLabel->setObjectName(QStringLiteral("pageSubtitle"));
    texts->addWidget(subtitleLabel);
    Scaler::onRescale(row, [texts] { texts->setSpacing(Scaler::h(4)); });
    layout->addLayout(texts, 1);
    if (trailing)
        layout->addWidget(trailing, 0, trailingAlignment);
    return row;
}

void ManagementFrame::onFirstFrame(std::function<void()> action)
{
    // One action is held: a later call replaces it, and one set after the timer has fired is not
    // run.
    m_firstFrame = std::move(action);
}

void ManagementFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The zero timer waits until control is back in the event loop, and is dropped if the frame is
    // destroyed first. The action is looked up only then, so it may still be set after the show.
    QTimer::singleShot(0, this, [this] {
        if (m_firstFrame)
            m_firstFrame();
    });
}

void ManagementFrame::fillSlot(QWidget* slot, QWidget* content)
{
    QLayout* layout = slot->layout();
    if (!layout) {
        layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // `takeAt` passes the item to the caller, and deleting an item does not delete its widget, so
    // both are disposed of separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (content)
        layout->addWidget(content);
    slot->setVisible(content != nullptr);
}

ManagementFrame* ManagementFrame::within(QWidget* screen, QWidget* sideMenu, QWidget* header)
{
    // `screen` must not have a layout yet, as Qt refuses to install a second one.
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new ManagementFrame(screen);
    layout->addWidget(frame);
    frame->setSideMenu(sideMenu);
    frame->setHeader(header);
    return frame;
}
