/*
 * Checks that an OfflineGate is a plain wrapper: it fills itself with its child, adds no widget
 * and looks the same with or without a network. The first test uses a bare widget. The second
 * nests a SyncTrigger and a stack of screens inside the gate, grabs an image while online, reports
 * the loss of the network and compares a second image with the first.
 */
#include "gui/shell/offline_gate.h"

#include "core/providers/network_provider.h"
#include "core/services/database/database_service.h"
#include "gui/shell/placeholder_screen.h"
#include "gui/shell/sync_trigger.h"
#include "support/recount_counter.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/gui/screenshots.h"
#include "core/sync/sync_manager.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

TEST(OfflineGate, ShowsItsChildAndNothingOfItsOwn)
{
    auto* child = new QWidget;
    OfflineGate gate(child);
    gate.resize(320, 200);
    gate.show();
    EXPECT_EQ(gate.child(), child);
    EXPECT_EQ(child->parentWidget(), &gate);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->geometry(), gate.rect());
    EXPECT_TRUE(gate.findChildren<QLabel*>().isEmpty());
    // The search is recursive, so a list holding just the child rules out hidden helper widgets at
    // any depth.
    EXPECT_EQ(gate.findChildren<QWidget*>(), QList<QWidget*>({child}));
}

// The nesting the root builds: the gate outside, the trigger inside it, the navigator's screens
// inside that. Going offline changes nothing that the gate shows.
TEST(OfflineGate, WrapsTheSyncTriggerAroundTheScreensAndIgnoresTheNetwork)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    Scaler::instance().setWindowSize({1280, 910});
    FakeSecretStore secrets;
    FakeConnectivitySource source({"wifi"});
    NetworkProvider network;
    SyncManager manager;
    RecountCounter recounts(manager);
    await(DatabaseService::instance().database());

    auto* screens = new QStackedWidget;
    screens->addWidget(new PlaceholderScreen(QStringLiteral("Dashboard"), QStringLiteral("/dashboard")));
    auto* trigger = new SyncTrigger(screens, manager, network);
    OfflineGate gate(trigger);
    gate.resize(1280, 910);
    gate.show();
    // Lets the pending layout and paint work finish, so that the reference image shows a settled
    // window.
    QCoreApplication::processEvents();

    EXPECT_EQ(gate.child(), trigger);
    EXPECT_EQ(trigger->child(), screens);
    EXPECT_EQ(screens->geometry().size(), gate.size());
    const QImage online = gate.grab().toImage();

    // The change of network is given a round of events to take effect; comparing the images
    // straight away could miss a late reaction.
    source.report({"none"});
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.grab().toImage(), online);
    saveScreenshot(&gate, QStringLiteral("shell_offline_gate_sync_trigger"));
    EXPECT_EQ(recounts.settle(), 1); // the trigger inside still recounted after the first frame
}

} // namespace
