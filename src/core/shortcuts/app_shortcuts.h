#pragma once

#include "core/shortcuts/key_combination.h"
#include "core/shortcuts/shortcut_intent.h"

#include <map>

// The application's key bindings: which exact key combination asks for which intent.
class AppShortcuts
{
public:
    using Map = std::map<KeyCombination, ShortcutIntent>;

    // The nineteen bindings (F10 and Ctrl+Enter share the checkout intent).
    static Map getShortcuts();
};
