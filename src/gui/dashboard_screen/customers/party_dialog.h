#pragma once

#include "core/models/party_record.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BusyButton;
class ChoiceMenu;
class ImagePickerFrame;
class QLineEdit;
class SwitchButton;

// The add and edit dialogs of the customer and supplier registers: names, contact and address
// fields, a country from a fixed list, a picture and the active status. It checks the entries when
// the user saves and hands the record to the register's holder; every outcome is a toast. The two
// registers differ in texts and in how they trim and require the names (`Rules`).
class PartyDialog : public DimmedDialog
{
    Q_OBJECT

public:
    enum class Trim {
        none,  // every text as typed
        names, // first and last name trimmed, the rest as typed
        all,   // every text trimmed (the e-mail check too)
    };

    struct Rules
    {
        QString title;
        QString saveText;
        QString savedText;
        QString namesRequired;
        bool lastNameRequired = false;
        Trim trim = Trim::none;
        // Whether the inputs show "Enter …" hints.
        bool hints = true;
        // Whether a stored record has exactly this e-mail.
        std::function<QCoro::Task<bool>(QString)> emailExists;
        // Stores the record; none when saved, else the holder's error text.
        std::function<QCoro::Task<std::optional<QString>>(PartyRecord)> save;
    };

    // `editing` is the stored record of an edit; none adds a new one.
    PartyDialog(QWidget* parent, Rules rules, std::optional<PartyRecord> editing);

    // The countries of the drop-down, in order.
    static QStringList countries();

    QLineEdit* input(const QString& field) const;
    ChoiceMenu* countryMenu() const { return m_country; }
    SwitchButton* statusSwitch() const { return m_status; }
    ImagePickerFrame* picture() const { return m_picture; }
    BusyButton* saveButton() const { return m_save; }

    // Runs the save as the save button does.
    QCoro::Task<void> save();

    // Opens the dialog (window-modal, never a nested loop) and completes when it closes.
    static QCoro::Task<void> present(QWidget* parent, Rules rules, std::optional<PartyRecord> editing);

private:
    QLineEdit* addInput(const QString& field, const QString& caption);
    PartyRecord record() const;
    QString text(const QString& field, bool trimmed) const;

    Rules m_rules;
    std::optional<PartyRecord> m_editing;
    QList<std::pair<QString, QLineEdit*>> m_inputs;
    QString m_countryText;
    ChoiceMenu* m_country = nullptr;
    SwitchButton* m_status = nullptr;
    ImagePickerFrame* m_picture = nullptr;
    BusyButton* m_save = nullptr;
};
