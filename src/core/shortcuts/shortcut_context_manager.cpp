/*
 * Keeps a single process-wide handler for Enter, together with its owner and the number of its
 * registration. Setting one first empties the slot, which also cuts the link to the previous
 * owner's destruction.
 */
#include "core/shortcuts/shortcut_context_manager.h"

#include "core/logging.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace {

struct Slot
{
    ShortcutContextManager::Handler handler;
    const QObject* owner = nullptr; // compared only, never dereferenced
    // 0 stands for an empty slot; real numbers start at 1.
    quint64 registration = 0;
    QMetaObject::Connection ownerGone;
};

Slot& slot()
{
    static Slot instance;
    return instance;
}

quint64 nextRegistration()
{
    static quint64 counter = 0;
    return ++counter;
}

void empty()
{
    Slot& current = slot();
    QObject::disconnect(current.ownerGone);
    current.handler = nullptr;
    current.owner = nullptr;
    current.registration = 0;
}

} // namespace

void ShortcutContextManager::setEnterHandler(Handler handler, const QObject* owner)
{
    empty();
    Slot& current = slot();
    current.handler = std::move(handler);
    current.owner = owner;
    current.registration = nextRegistration();
    if (owner) {
        const quint64 registration = current.registration;
        current.ownerGone = QObject::connect(owner, &QObject::destroyed, [registration] {
            // Compares the number rather than the owner, since one owner may register several
            // times and an old link must not clear a later handler.
            if (slot().registration == registration)
                empty();
        });
    }
}

void ShortcutContextManager::clearEnterHandler()
{
    empty();
}

void ShortcutContextManager::clearEnterHandler(const QObject* owner)
{
    // A null owner clears nothing here, so a handler set without an owner stays.
    if (owner && slot().owner == owner)
        empty();
}

bool ShortcutContextManager::hasEnterHandler()
{
    return bool(slot().handler);
}

void ShortcutContextManager::triggerEnter()
{
    // A copy: the handler may fill or empty the slot while it runs.
    const Handler handler = slot().handler;
    if (!handler) {
        qCWarning(lcUi).noquote() << "⚠️ No Enter handler registered";
        return;
    }
    handler();
}
