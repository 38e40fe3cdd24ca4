/*
 * Each print counts itself, waits if held, and then turns the chosen answer into an outcome,
 * reading that answer only after the wait so a test can change it meanwhile.
 */
#include "support/fake_receipt_printer.h"

#include "core/pos_error.h"

#include <QDir>
#include <QPdfWriter>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

void FakeReceiptPrinter::release()
{
    m_held = false;
    Q_EMIT released();
}

QCoro::Task<ReceiptPrinter::Outcome> FakeReceiptPrinter::printDocument(Printable document)
{
    ++m_calls;
    if (m_held) {
        ++m_waiting;
        co_await qCoro(this, &FakeReceiptPrinter::released);
        --m_waiting;
    }
    switch (m_answer) {
    case Answer::Cancel:
        co_return Outcome{Outcome::Kind::Cancelled, {}};
    case Answer::Fail:
        co_return Outcome{Outcome::Kind::Failed, QStringLiteral("The printer cannot begin")};
    case Answer::Throw:
        throw std::runtime_error("The print dialog broke");
    case Answer::Print:
        break;
    }
    QDir().mkpath(m_outputDir);
    // Numbered by successful prints: with two paths listed the next is printed-3.pdf, and a
    // cancelled call leaves no gap.
    const QString path = QDir(m_outputDir).filePath(QStringLiteral("printed-%1.pdf").arg(m_printed.size() + 1));
    {
        // A printer's resolution, unlike the 1200 dpi of the saved PDF.
        QPdfWriter writer(path);
        writer.setResolution(600);
        document.paint(writer);
    }
    // The writer's scope has closed, so the PDF is finished before it is listed.
    m_printed.append(path);
    co_return Outcome{Outcome::Kind::Printed, {}};
}
