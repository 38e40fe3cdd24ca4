#pragma once

#include <QWidget>

// The outermost wrapper of the navigator: shows its child (the sync trigger) and nothing of its
// own. It reads no state holder.
class OfflineGate : public QWidget
{
    Q_OBJECT

public:
    explicit OfflineGate(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

private:
    QWidget* m_child = nullptr;
};
