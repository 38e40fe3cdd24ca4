#pragma once

#include <Qt>

#include <compare>
#include <optional>

class QKeyEvent;

// Keys held together, exactly: one key alone, or Control (either Control key) with one key. No
// other modifier may be held, so Ctrl+Shift+K is not Ctrl+K.
struct KeyCombination
{
    Qt::Key key = Qt::Key_unknown;
    bool control = false;

    static KeyCombination single(Qt::Key key) { return {key, false}; }
    static KeyCombination withControl(Qt::Key key) { return {key, true}; }

    // The combination a key press makes, or none when it cannot be one: Shift, Alt or Meta held,
    // a modifier key pressed alone, or a digit of the keypad (only the main row's digits count).
    // The keypad's Enter is its own key (Qt::Key_Enter), never the main Enter (Qt::Key_Return).
    static std::optional<KeyCombination> fromKeyEvent(const QKeyEvent& event);

    auto operator<=>(const KeyCombination&) const = default;
};
