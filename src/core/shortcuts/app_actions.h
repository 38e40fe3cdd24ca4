#pragma once

#include "core/shortcuts/shortcut_action.h"
#include "core/shortcuts/shortcut_intent.h"

#include <functional>
#include <map>

// The action of every intent, each with its console line and the callback the root gives it.
class AppActions
{
public:
    using Callbacks = std::map<ShortcutIntent, std::function<void()>>;
    using Map = std::map<ShortcutIntent, ShortcutAction>;

    // One action per intent, eighteen in all. An intent without a callback still gets its action,
    // which then only writes its console line.
    static Map build(const Callbacks& callbacks);

    // The key text and label of an intent's console line, e.g. {"Ctrl+K", "Open Calculator"}.
    static std::pair<QString, QString> describe(ShortcutIntent intent);
};
