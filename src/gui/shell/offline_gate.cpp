/*
 * Lays its one child out edge to edge, without margins; a null child leaves it empty.
 */
#include "gui/shell/offline_gate.h"

#include <QVBoxLayout>

OfflineGate::OfflineGate(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child)
        layout->addWidget(m_child);
}
