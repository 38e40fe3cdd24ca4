#pragma once

#include "core/models/service_mode.h"
#include "core/shortcuts/app_actions.h"

#include <functional>
#include <optional>

class QObject;

// The live point-of-sale controls that the keyboard shortcuts reach: the screen, its header and
// its order list each register themselves with what the shortcuts need from them. A registration
// lasts while its control exists (it is held through a guarded pointer), so a shortcut acts only
// while its control is there, also while one of the screen's dialogs covers it. A newer control
// of the same role replaces the older one, and the older one's end does not remove the newer.
// GUI thread only.
class PosTargets
{
public:
    struct ScreenHooks
    {
        std::function<void()> focusSearch; // focus the product search and select its text
    };
    struct HeaderHooks
    {
        std::function<void()> openCalculatorShortcut;  // the desk calculator dialog
        std::function<void()> openShiftDialogShortcut; // the cash-register dialog
    };
    // The order list also carries the cart operations of the point-of-sale state holder, which
    // the shortcuts use only while the order list is there.
    struct OrderListHooks
    {
        std::function<void()> clearCart;
        std::function<void()> showCustomerSelectionDialog;
        std::function<void()> placeOrder; // started, not awaited
        std::function<int()> cartLineCount;
        std::function<void(int)> removeItem; // a valid line index
        std::function<void(ServiceMode)> openServiceDialogWithMode;
    };

    static void registerScreen(const QObject* screen, ScreenHooks hooks);
    static void registerHeader(const QObject* header, HeaderHooks hooks);
    static void registerOrderList(const QObject* orderList, OrderListHooks hooks);
    // Forgets `target` in whichever role it is registered; anything else is left alone.
    static void unregister(const QObject* target);

    // The hooks of the control that is there now, or none.
    static std::optional<ScreenHooks> screen();
    static std::optional<HeaderHooks> header();
    static std::optional<OrderListHooks> orderList();

    // The eighteen callbacks for AppActions::build: each reaches its control through this
    // registry and does nothing when the control is not there (F2 then writes
    // "❌ POS screen not mounted"); Enter runs the ShortcutContextManager slot.
    static AppActions::Callbacks shortcutCallbacks();
};
