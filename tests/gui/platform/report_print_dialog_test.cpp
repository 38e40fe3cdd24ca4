/*
 * Prints a report through the real print dialog and cancels it, checking what the dialog was
 * opened with (A4 landscape, title, job name) and that a cancelled outcome yields an empty
 * message.
 */
#include "core/services/report_exporter_service.h"
#include "gui/platform/dialog_receipt_printer.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Writes through pointers to the caller's locals, so the caller must wait for done before they go
// out of scope; done is set last, once the outcome is stored.
QCoro::Task<void> reportDialogPrint(ReceiptPrinter* printer, ReceiptPrinter::Outcome* outcome, bool* done)
{
    auto printing =
        ReportExporterService::printReport(*printer, QStringList{QStringLiteral("Name")},
                                           QList<QStringList>{{QStringLiteral("Tea")}}, QStringLiteral("Sales Report"));
    *outcome = co_await std::move(printing);
    *done = true;
}

TEST(ReportPrintDialog, OpensOnA4LandscapeAndACancelShowsNothing)
{
    QString jobName;
    QString title;
    QPageLayout layout;
    DialogReceiptPrinter::setDialogObserver([&](QPrintDialog* dialog) {
        jobName = dialog->printer()->docName();
        title = dialog->windowTitle();
        layout = dialog->printer()->pageLayout();
        // Queued, so the dialog is rejected from the event loop, after the observer has returned.
        QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    DialogReceiptPrinter printer;
    ReceiptPrinter::Outcome outcome;
    bool done = false;
    reportDialogPrint(&printer, &outcome, &done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
    // The observer captures this test's locals by reference, so it must not outlive them.
    DialogReceiptPrinter::setDialogObserver({});

    EXPECT_EQ(outcome.kind, ReceiptPrinter::Outcome::Kind::Cancelled);
    EXPECT_EQ(ReportExporterService::printMessage(outcome), QString());
    EXPECT_EQ(jobName, QStringLiteral("Document"));
    EXPECT_EQ(title, QStringLiteral("Print Report"));
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
}

} // namespace
