/*
 * Drives the update presenter with real widgets and synthetic mouse and key events. An offer test
 * starts the coroutine, acts on the dialog while the answer is still pending, and awaits it only
 * afterwards, since waiting first would leave nobody to press a button. Leaving an offer answers
 * false and Update Now answers true; a mandatory offer resists being dismissed but still answers
 * false when its window is destroyed. The progress popup has no answer: it mirrors an
 * UpdateProgress object and stays until the presenter closes it.
 */
#include "core/services/update_progress.h"
#include "gui/shell/downloading_popup.h"
#include "gui/shell/update_dialogs.h"
#include "gui/shell/update_offer_dialog.h"
#include "support/await.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList labelTexts(const QWidget* dialog)
{
    // Labels without text are skipped, because the offer test compares the whole list exactly,
    // order included, and a blank entry would break the match.
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

QStringList buttonTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

// A click on the dim barrier, far from the centred panel.
void clickOutside(QWidget* dialog)
{
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
}

class UpdateDialogsTest : public ::testing::Test
{
protected:
    UpdateDialogsTest()
    {
        window.resize(1200, 800);
        window.show();
    }

    // Opens an offer through the presenter and returns its pending answer.
    QCoro::Task<bool> offer(bool forceUpdate)
    {
        // The task runs eagerly up to its first suspension, so the dialog is requested here and
        // not when the answer is awaited. Processing events then delivers what showing it has
        // queued.
        auto showing = dialogs->showUpdateDialog(forceUpdate);
        QCoreApplication::processEvents();
        return showing;
    }

    // Declared before the presenter, which takes its address, and therefore destroyed after it.
    QWidget window;
    std::shared_ptr<UpdateDialogs> dialogs = std::make_shared<UpdateDialogs>(&window);
};

TEST_F(UpdateDialogsTest, AnOptionalOfferShowsItsTextsAndEveryWayOut)
{
    auto answer = offer(false);
    UpdateOfferDialog* dialog = dialogs->offerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(labelTexts(dialog), (QStringList{"System Update", "New Update Available",
                                               "A new version is available.\nPlease update to continue."}));
    EXPECT_EQ(buttonTexts(dialog), (QStringList{"Later", "Update Now"}));
    ASSERT_NE(dialog->closeButton(), nullptr);
    EXPECT_TRUE(dialog->closeButton()->isVisible());
    EXPECT_EQ(dialog->geometry(), window.geometry()); // the barrier covers the window
    QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
    EXPECT_FALSE(await(std::move(answer)));
}

TEST_F(UpdateDialogsTest, LaterTheCloseIconEscapeOrAClickOutsideLeaveAnOptionalOffer)
{
    const std::vector<std::pair<const char*, std::function<void(UpdateOfferDialog*)>>> ways = {
        {"Later", [](UpdateOfferDialog* d) { QTest::mouseClick(d->laterButton(), Qt::LeftButton); }},
        {"close icon", [](UpdateOfferDialog* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); }},
        {"Escape", [](UpdateOfferDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"click outside", [](UpdateOfferDialog* d) { clickOutside(d); }},
    };
    for (const auto& [name, leave] : ways) {
        auto answer = offer(false);
        // A QPointer turns null if the dialog is deleted, so the check after leaving accepts
        // either a deleted or a merely hidden dialog without touching freed memory.
        QPointer<UpdateOfferDialog> dialog = dialogs->offerDialog();
        ASSERT_TRUE(dialog) << name;
        leave(dialog);
        EXPECT_FALSE(await(std::move(answer))) << name;
        EXPECT_TRUE(!dialog || !dialog->isVisible()) << name;
    }
}

TEST_F(UpdateDialogsTest, AMandatoryOfferClosesOnlyWithUpdateNow)
{
    auto answer = offer(true);
    QPointer<UpdateOfferDialog> dialog = dialogs->offerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(buttonTexts(dialog), QStringList{"Update Now"});
    EXPECT_EQ(dialog->laterButton(), nullptr);
    EXPECT_EQ(dialog->closeButton(), nullptr);
    EXPECT_TRUE(dialog->findChildren<QToolButton*>().isEmpty());

    clickOutside(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // A programmatic close is tried besides the two user gestures, and events are processed so
    // that a delayed reaction to any of them would show up before the checks.
    dialog->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());

    QTest::mouseClick(dialog->updateNowButton(), Qt::LeftButton);
    EXPECT_TRUE(await(std::move(answer)));
}

TEST_F(UpdateDialogsTest, UpdateNowOnAnOptionalOfferAnswersTrue)
{
    auto answer = offer(false);
    ASSERT_NE(dialogs->offerDialog(), nullptr);
    QTest::mouseClick(dialogs->offerDialog()->updateNowButton(), Qt::LeftButton);
    EXPECT_TRUE(await(std::move(answer)));
}

TEST_F(UpdateDialogsTest, AnOfferWhoseWindowGoesAwayCountsAsLeft)
{
    // On the heap so that it can be deleted while the offer is open. The presenter is held
    // separately and outlives it, and even a mandatory offer must then finish with false instead
    // of leaving its caller suspended.
    auto* window2 = new QWidget;
    window2->show();
    auto presenter = std::make_shared<UpdateDialogs>(window2);
    auto answer = presenter->showUpdateDialog(true);
    QCoreApplication::processEvents();
    ASSERT_NE(presenter->offerDialog(), nullptr);
    delete window2;
    EXPECT_FALSE(await(std::move(answer)));
}

TEST_F(UpdateDialogsTest, TheProgressPopupFollowsTheValueAndOnlyTheServiceClosesIt)
{
    UpdateProgress progress;
    dialogs->showDownloadingPopup(&progress);
    QPointer<DownloadingPopup> popup = dialogs->downloadingPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(labelTexts(popup).contains("Downloading Update"));
    EXPECT_TRUE(labelTexts(popup).contains("Downloading latest version..."));
    EXPECT_EQ(popup->percentText(), "0%");

    // Each step is value, text and bar position. The text is a rounded percentage and the bar
    // counts thousandths: 0.005 is 0.5 %, shown as 1% with the bar at 5, while 0.994 is 99.4 %,
    // shown as 99% with the bar at 994.
    const std::vector<std::tuple<double, QString, int>> steps = {
        {0.42, "42%", 420}, {0.005, "1%", 5}, {0.994, "99%", 994}, {1.0, "100%", 1000}};
    for (const auto& [value, text, bar] : steps) {
        // No events are processed between setting and checking, so the popup has to follow the
        // value synchronously.
        progress.setValue(value);
        EXPECT_EQ(popup->percentText(), text) << value;
        EXPECT_EQ(popup->barValue(), bar) << value;
    }

    QTest::keyClick(popup, Qt::Key_Escape);
    clickOutside(popup);
    popup->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());

    dialogs->closeDownloadingPopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(!popup || !popup->isVisible());
    dialogs->closeDownloadingPopup(); // closing again is harmless
}

} // namespace
