/*
 * Reduces a Qt key event to a combination that can be looked up in the bindings, or to nothing.
 */
#include "core/shortcuts/key_combination.h"

#include <QKeyEvent>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<KeyCombination> KeyCombination::fromKeyEvent(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || isModifierKey(key))
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // This test needs the keypad flag, so it comes before the flag is masked out below.
    if (modifiers.testFlag(Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::nullopt;
    // The keypad flag tells where a key sits, not a key held, so it does not spoil exactness.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // Exact comparison, not a flag test: Ctrl+Shift+K leaves Control and Shift in `held`, equals
    // neither value and ends as none.
    if (held == Qt::NoModifier)
        return single(Qt::Key(key));
    if (held == Qt::ControlModifier)
        return withControl(Qt::Key(key));
    return std::nullopt;
}
