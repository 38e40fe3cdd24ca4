/*
 * Lays out one child edge to edge and, on the first show only, asks the PendingCountTrigger it
 * owns for a refresh.
 */
#include "gui/shell/sync_trigger.h"

#include "core/providers/pending_count_trigger.h"

#include <QVBoxLayout>

SyncTrigger::SyncTrigger(QWidget* child, SyncManager& manager, NetworkProvider& network, QWidget* parent)
    : QWidget(parent), m_trigger(new PendingCountTrigger(manager, network, this))
{
    if (!child) {
        // Created without a parent; adding it to the layout below makes this widget its owner.
        child = new QWidget;
        child->setFixedSize(0, 0);
    }
    m_child = child;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_child);
}

void SyncTrigger::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_trigger->refreshAfterFrame();
}
