#pragma once

#include "core/services/receipt_printer.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Stands in for the print dialog: prints each document (a receipt, a report) into a PDF file of its own, as a printer
// would be painted on, or answers as a cancelled or failed dialog, as the test says.
class FakeReceiptPrinter : public QObject, public ReceiptPrinter
{
    Q_OBJECT

public:
    enum class Answer {
        Print,
        Cancel,
        Fail, // the printer cannot begin
        Throw // the dialog raises
    };

    explicit FakeReceiptPrinter(QString outputDir) : m_outputDir(std::move(outputDir)) {}

    void setAnswer(Answer answer) { m_answer = answer; }
    // Each print waits, as an open dialog does, until release().
    void hold() { m_held = true; }
    void release();
    int waiting() const { return m_waiting; }

    QCoro::Task<Outcome> printDocument(Printable document) override;

    // The PDF files printed so far, in order.
    QStringList printed() const { return m_printed; }
    int calls() const { return m_calls; }

Q_SIGNALS:
    void released();

private:
    QString m_outputDir;
    bool m_held = false;
    int m_waiting = 0;
    Answer m_answer = Answer::Print;
    QStringList m_printed;
    int m_calls = 0;
};
