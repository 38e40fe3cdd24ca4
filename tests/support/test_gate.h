#pragma once

#include <QObject>

// A gate a test opens to let awaiting work go on. Its signal is public: a coroutine awaiting a
// Qt-private signal (objectNameChanged and the like) receives it queued with a null argument,
// which the undefined-behaviour sanitizer rightly stops.
class TestGate : public QObject
{
    Q_OBJECT

public:
    void open() { emit opened(); }

Q_SIGNALS:
    void opened();
};
