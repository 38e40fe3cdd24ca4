#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>

// A drop-down over a holder's value: it offers the holder's entries and shows the held value. A
// held value that is no longer among the entries is offered as one more, so what the menu shows is
// always what is applied. Entries may show a label of their own ("All" shown as "Status"). Only a
// choice of the user emits `chosen`; filling the menu emits nothing.
class ChoiceMenu : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoiceMenu(QWidget* parent = nullptr);

    // How a value is shown (default: as it is).
    void setLabeller(std::function<QString(const QString& value)> labeller) { m_labeller = std::move(labeller); }

    // Offers `entries` and shows `held`.
    void showChoices(const QStringList& entries, const QString& held);
    // The value of the shown entry (not its label).
    QString value() const;
    QStringList values() const;

Q_SIGNALS:
    void chosen(const QString& value);

private:
    std::function<QString(const QString& value)> m_labeller;
};
