#pragma once

#include <functional>

class QObject;

// The one slot for what Enter does: the point-of-sale screen puts its "add the first listed
// product" there, the service-sale dialog its "add the service" while it is open. The slot holds
// the latest registration only and is empty at start. GUI thread only.
class ShortcutContextManager
{
public:
    using Handler = std::function<void()>;

    // Puts `handler` in the slot, replacing whatever it held. Given an owner, the slot also empties
    // itself when the owner is destroyed, but only if it still holds this registration: a screen
    // that a newer one replaced (and that is deleted after the newer one was built) does not take
    // the newer one's handler away.
    static void setEnterHandler(Handler handler, const QObject* owner = nullptr);
    // Empties the slot, whatever it holds.
    static void clearEnterHandler();
    // Empties the slot only while it holds `owner`'s registration.
    static void clearEnterHandler(const QObject* owner);
    static bool hasEnterHandler();

    // Runs the handler in the slot; with an empty slot, writes "⚠️ No Enter handler registered".
    static void triggerEnter();
};
