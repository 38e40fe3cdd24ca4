/*
 * Links the keyboard shortcuts to whichever point-of-sale controls exist at the moment of the key
 * press. Controls put their hooks into one shared registry with a slot per role, and the callbacks
 * from shortcutCallbacks() look the slot up each time they run. Because no control is bound in
 * advance, the callbacks can be made before a control registers and still work after it is
 * replaced. Enter takes another way, through ShortcutContextManager.
 */
#include "core/shortcuts/pos_targets.h"

#include "core/logging.h"
#include "core/shortcuts/shortcut_context_manager.h"

#include <QObject>
#include <QPointer>

#include <utility>

namespace {

template <typename Hooks> struct Registration
{
    // Becomes null by itself when the control is destroyed; the hooks then stay stored, but live()
    // no longer hands them out.
    QPointer<const QObject> target;
    Hooks hooks;

    std::optional<Hooks> live() const
    {
        if (target.isNull())
            return std::nullopt;
        // Returns a copy, so a hook that registers or unregisters a control while it runs does not
        // destroy the function being executed.
        return hooks;
    }
};

struct Registry
{
    Registration<PosTargets::ScreenHooks> screen;
    Registration<PosTargets::HeaderHooks> header;
    Registration<PosTargets::OrderListHooks> orderList;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

template <typename Hooks> void forget(Registration<Hooks>& registration, const QObject* target)
{
    // Without the null test, a null `target` would match a slot whose control is already gone or
    // was never set.
    if (target && registration.target.data() == target)
        registration = {};
}

// Backspace and Delete: the last line, whatever line was touched last.
void removeLastLine()
{
    const auto list = PosTargets::orderList();
    if (!list || !list->cartLineCount || !list->removeItem)
        return;
    const int lines = list->cartLineCount();
    // Lines count from 0: with three lines, index 2 goes. An empty cart would give -1, which the
    // check keeps out.
    if (lines > 0)
        list->removeItem(lines - 1);
}

void clearCart()
{
    const auto list = PosTargets::orderList();
    if (list && list->clearCart)
        list->clearCart();
}

void placeOrder()
{
    const auto list = PosTargets::orderList();
    if (list && list->placeOrder)
        list->placeOrder();
}

void openServiceDialog(ServiceMode mode)
{
    const auto list = PosTargets::orderList();
    if (list && list->openServiceDialogWithMode)
        list->openServiceDialogWithMode(mode);
}

} // namespace

void PosTargets::registerScreen(const QObject* screen, ScreenHooks hooks)
{
    // Replaces control and hooks together, so the hooks of an older control are not left beside a
    // newer one.
    registry().screen = {screen, std::move(hooks)};
}

void PosTargets::registerHeader(const QObject* header, HeaderHooks hooks)
{
    registry().header = {header, std::move(hooks)};
}

void PosTargets::registerOrderList(const QObject* orderList, OrderListHooks hooks)
{
    registry().orderList = {orderList, std::move(hooks)};
}

void PosTargets::unregister(const QObject* target)
{
    forget(registry().screen, target);
    forget(registry().header, target);
    forget(registry().orderList, target);
}

std::optional<PosTargets::ScreenHooks> PosTargets::screen()
{
    return registry().screen.live();
}

std::optional<PosTargets::HeaderHooks> PosTargets::header()
{
    return registry().header.live();
}

std::optional<PosTargets::OrderListHooks> PosTargets::orderList()
{
    return registry().orderList.live();
}

AppActions::Callbacks PosTargets::shortcutCallbacks()
{
    using I = ShortcutIntent;
    AppActions::Callbacks callbacks = {
        {I::ClearCartIntent, clearCart},
        {I::NewSaleIntent, clearCart},
        {I::SelectCustomerIntent,
         [] {
             const auto list = orderList();
             if (!list) {
                 qCWarning(lcUi).noquote() << "❌ POS screen not mounted";
                 return;
             }
             if (list->showCustomerSelectionDialog)
                 list->showCustomerSelectionDialog();
         }},
        {I::SearchIntent,
         [] {
             const auto hooks = screen();
             if (hooks && hooks->focusSearch)
                 hooks->focusSearch();
         }},
        {I::CheckoutIntent, placeOrder},
        {I::ConfirmIntent, [] { ShortcutContextManager::triggerEnter(); }},
        {I::RemoveLastItemIntent, removeLastLine},
        {I::DeleteItemIntent, removeLastLine},
        {I::OpenCalculatorIntent,
         [] {
             const auto hooks = header();
             if (hooks && hooks->openCalculatorShortcut)
                 hooks->openCalculatorShortcut();
         }},
        {I::StartShiftIntent,
         [] {
             const auto hooks = header();
             if (hooks && hooks->openShiftDialogShortcut)
                 hooks->openShiftDialogShortcut();
         }},
    };
    // Ten intents are wired above; these eight differ only in the mode they open, which brings the
    // map to eighteen.
    const std::pair<I, ServiceMode> serviceIntents[] = {
        {I::EasyLoadIntent, ServiceMode::easyLoad},
        {I::PackageLoadIntent, ServiceMode::packageLoad},
        {I::DigitalCashInIntent, ServiceMode::digitalCashIn},
        {I::DigitalCashOutIntent, ServiceMode::digitalCashOut},
        {I::BagServiceIntent, ServiceMode::bag},
        {I::DeliveryServiceIntent, ServiceMode::delivery},
        {I::InstallationServiceIntent, ServiceMode::installation},
        {I::RepairServiceIntent, ServiceMode::repair},
    };
    // `mode` is captured by value because the array it refers to ends with this function, before
    // the callback is run.
    for (const auto& [intent, mode] : serviceIntents)
        callbacks.emplace(intent, [mode] { openServiceDialog(mode); });
    return callbacks;
}
