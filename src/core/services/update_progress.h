#pragma once

#include <QObject>

// How far the installer download has come, from 0 to 1. The progress dialog follows it.
class UpdateProgress : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    double value() const { return m_value; }
    // Clamped to 0..1; notifies only on a change.
    void setValue(double value);

Q_SIGNALS:
    void changed(double value);

private:
    double m_value = 0.0;
};
