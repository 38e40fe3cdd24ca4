/*
 * Tests the parts that forms and detail screens are built from: captions, completion, picture
 * choosing, a wrapping layout, opening steps and a details dialog. The parts built on QCoro tasks
 * may finish their work from the event loop, so their tests wait with qWaitFor for a visible
 * result. In the picture test a path goes from the fake picker to the store, and the store's
 * answer becomes the frame's path. The sequence test records step names to show both the order and
 * the stopping.
 */
#include "support/gui/fake_file_picker.h"
#include "support/gui/screenshots.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/details_dialog.h"
#include "gui/widgets/flow_layout.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <vector>

TEST(FormField, CaptionsWithAStarCarryTheRequiredMark)
{
    struct Case
    {
        QString given;
        QString plain;
        bool required;
    };
    // A star at either end makes the caption required, and the stars and outer spaces are then
    // dropped: "  Add Quantity* " becomes "Add Quantity". A caption without a star is left as it
    // is, spaces included.
    const std::vector<Case> cases = {
        {"Category *", "Category", true}, {"*Status*", "Status", true},    {"  Add Quantity* ", "Add Quantity", true},
        {"Notes", "Notes", false},        {" Spaced ", " Spaced ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(FormField::plainCaption(c.given), c.plain);
        EXPECT_EQ(FormField::isRequired(c.given), c.required);
        EXPECT_EQ(FormField::captionHtml(c.given).contains(QStringLiteral(" *</b>")), c.required);
    }
    // The caption's own text is escaped before the mark is added, so a "<b>" in it is shown as
    // text while the mark's tag still works.
    EXPECT_EQ(FormField::captionHtml(QStringLiteral("A <b> *")),
              QStringLiteral("A &lt;b&gt;") + QStringLiteral("<b style=\"color:#ef4444\"> *</b>"));

    FormField field(QStringLiteral("Name *"), new QLineEdit, QStringLiteral("As printed on the label"));
    field.show();
    EXPECT_TRUE(field.hintLabel()->isVisible());
    EXPECT_FALSE(field.errorLabel()->isVisible());
    field.setError(QStringLiteral("Name is required"));
    EXPECT_TRUE(field.errorLabel()->isVisible());
    // An empty text clears the error and hides its label again.
    field.setError({});
    EXPECT_FALSE(field.errorLabel()->isVisible());
}

TEST(AutocompleteField, ProposesEntriesContainingTheTextWhateverTheCase)
{
    AutocompleteField field;
    field.setEntries({QStringLiteral("Beverages"), QStringLiteral("Bakery"), QStringLiteral("Frozen Food")});
    field.show();
    QCompleter* completer = field.completer();
    completer->setCompletionPrefix(QStringLiteral("ER"));
    QStringList proposed;
    // setCurrentRow returns false past the last match, which ends the loop.
    for (int row = 0; completer->setCurrentRow(row); ++row)
        proposed << completer->currentCompletion();
    EXPECT_EQ(proposed, QStringList({QStringLiteral("Beverages"), QStringLiteral("Bakery")}));
    EXPECT_EQ(completer->filterMode(), Qt::MatchContains);
    // Equal minimum and maximum widths mean that the pop-up's width is fixed.
    EXPECT_EQ(completer->popup()->minimumWidth(), completer->popup()->maximumWidth());
    EXPECT_GT(completer->popup()->maximumHeight(), 0);
}

TEST(ImagePickerFrame, KeepsTheStoresCopyOfThePickedPicture)
{
    QTemporaryDir dir;
    const QString picked = dir.filePath(QStringLiteral("picked.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picked));
    // The copy gets a folder of its own, so its path differs from the picked one and shows which
    // of the two the frame kept.
    const QString keep = dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(keep));

    // The fake is not handed to the frame: while it exists, the choose button's request reaches
    // it.
    FakeFilePicker picker;
    ImagePickerFrame frame;
    QStringList handed;
    bool storeWorks = true;
    // The store is a coroutine that uses the test's variables by reference, so they have to live
    // until its task ends.
    frame.setPictureStore([&](const QString& path) -> QCoro::Task<std::optional<QString>> {
        handed << path;
        if (!storeWorks)
            co_return std::nullopt;
        const QString copy = keep + QStringLiteral("/copy.png");
        // QFile::copy refuses to overwrite, so a copy from an earlier pick has to go first.
        QFile::remove(copy);
        co_return QFile::copy(path, copy) ? std::optional<QString>(copy) : std::nullopt;
    });
    frame.show();

    picker.answers = {std::nullopt}; // cancelled: nothing changes
    QTest::mouseClick(frame.chooseButton(), Qt::LeftButton);
    EXPECT_EQ(picker.calls(), 1);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(frame.path().isEmpty());

    picker.answers = {picked};
    QTest::mouseClick(frame.chooseButton(), Qt::LeftButton);
    // The store answers through a task, so the path may be set only after the click has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.path().isEmpty(); }));
    EXPECT_EQ(handed, QStringList{picked});
    EXPECT_EQ(frame.path(), keep + QStringLiteral("/copy.png"));
    EXPECT_TRUE(QFile::exists(frame.path()));
    EXPECT_EQ(picker.filters.last(), FilePicker::imageFilter());
    EXPECT_TRUE(frame.removeButton()->isVisible());

    // A store that cannot keep the file leaves the picture as it was.
    storeWorks = false;
    QSignalSpy failed(&frame, &ImagePickerFrame::storeFailed);
    picker.answers = {picked};
    QTest::mouseClick(frame.chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }));
    EXPECT_EQ(frame.path(), keep + QStringLiteral("/copy.png"));

    QTest::mouseClick(frame.removeButton(), Qt::LeftButton);
    EXPECT_TRUE(frame.path().isEmpty());
}

TEST(FlowLayout, WrapsWhereTheWidthEnds)
{
    QWidget holder;
    // 10 is the gap between cards in a row and 8 the gap between rows.
    auto* flow = new FlowLayout(&holder, 10, 8);
    QList<QWidget*> cards;
    for (int index = 0; index < 5; ++index) {
        auto* card = new QWidget;
        card->setFixedSize(100, 40);
        flow->addWidget(card);
        cards << card;
    }
    holder.resize(330, flow->heightForWidth(330));
    holder.show();
    QCoreApplication::processEvents();
    // Three fit on a row of 330 (100 + 10 + 100 + 10 + 100), the fourth starts the next row.
    EXPECT_EQ(cards[2]->geometry(), QRect(220, 0, 100, 40));
    EXPECT_EQ(cards[3]->geometry(), QRect(0, 48, 100, 40));
    // Two rows of 40 and one gap of 8 make 88. A width of 100 puts each card on its own row, 232
    // in all, and at 1000 the five cards need only 540 and share one row.
    EXPECT_EQ(flow->heightForWidth(330), 88);
    EXPECT_EQ(flow->heightForWidth(100), 5 * 40 + 4 * 8);
    EXPECT_EQ(flow->heightForWidth(1000), 40);
}

TEST(OpeningSequence, StepsRunInOrderAfterTheFirstFrameAndStopOnceTheScreenIsGone)
{
    QStringList ran;
    // Makes a step that waits a millisecond before it records its name, so a sequence that did not
    // wait for each step could not pass unnoticed. The captures live in the lambda object and not
    // in the coroutine's frame, so the step has to be kept alive until its task ends.
    const auto step = [&](const QString& name, std::function<void()> then = {}) -> OpeningSequence::Step {
        return [&ran, name, then]() -> QCoro::Task<void> {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(1);
            co_await timer;
            ran << name;
            if (then)
                then();
        };
    };

    auto* frame = new ManagementFrame;
    OpeningSequence::afterFirstFrame(frame, {step("init"), step("load"), step("sync")});
    EXPECT_TRUE(ran.isEmpty());
    frame->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, QStringList({"init", "load", "sync"}));

    // The screen is closed during the second step: the third never runs.
    ran.clear();
    QPointer<QWidget> screen = frame;
    OpeningSequence::run(screen, {step("init"), step("load", [&] { frame->hide(); }), step("sync")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }));
    // A step takes about a millisecond, so 20 leave a third one ample time to show up if it were
    // started.
    QTest::qWait(20);
    EXPECT_EQ(ran, QStringList({"init", "load"}));

    // One second later, only when still open.
    frame->show();
    int returned = 0;
    // The last argument is the delay in milliseconds, kept short here.
    OpeningSequence::laterIfOpen(
        frame, [&] { ++returned; }, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned == 1; }));
    OpeningSequence::laterIfOpen(
        frame, [&] { ++returned; }, 10);
    // The frame goes while the second callback is still pending. After 30 ms, well past its delay
    // of 10, the count must still be 1.
    delete frame;
    QTest::qWait(30);
    EXPECT_EQ(returned, 1);
}

TEST(DetailsDialog, ShowsTheRecordAndCloses)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QWidget window;
    window.resize(800, 600);
    window.show();
    DetailsDialog::Content content;
    content.title = QStringLiteral("Ayesha Khan");
    content.roundPicture = true;
    content.badges = {TableBadge::active(true), TableBadge::sync(false)};
    content.rows = {{QStringLiteral("Phone"), QStringLiteral("0300 1234567")},
                    {QStringLiteral("Email"), QStringLiteral("ayesha@shop.pk")},
                    {QStringLiteral("Address"), QStringLiteral("12 Mall Road, Lahore")}};
    bool closed = false;
    // The lambda captures nothing and takes what it needs as parameters, which are kept in the
    // coroutine's frame. They stay valid while it is suspended, although the lambda object itself
    // is gone after this statement. It runs up to the dialog's wait before returning, so the
    // dialog can be looked up straight away.
    [](QWidget* parent, DetailsDialog::Content content, bool* closed) -> QCoro::Task<void> {
        co_await DetailsDialog::present(parent, std::move(content));
        *closed = true;
    }(&window, content, &closed);
    auto* dialog = window.findChild<DetailsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->valueOf(QStringLiteral("Email")), QStringLiteral("ayesha@shop.pk"));
    EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("detailsBadge")).size(), 2);
    saveScreenshot(dialog, QStringLiteral("kit_details_dialog"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }));
}
