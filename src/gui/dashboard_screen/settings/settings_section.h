#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;
class QVBoxLayout;
class SettingsProvider;

// A settings section stored on its own with a "Save Section" button: a white card with the
// section's title, its save button, and the save's course told to the user.
class SettingsSection : public QFrame
{
    Q_OBJECT

protected:
    // How the save button shows a save that runs: only disabled, or disabled with a progress ring.
    enum class SaveProgress {
        Disabled,
        Ring,
    };

    // `onSaved` runs after a successful save (first-run setup folds the section then).
    SettingsSection(const QString& objectName, const QString& icon, const QString& title, SettingsProvider& settings,
                    std::function<void()> onSaved, QWidget* parent);

    SettingsProvider& holder() const { return m_holder; }
    // The card's column, under the title.
    QVBoxLayout* card() const { return m_card; }

    // The section's save button named `objectName`, for the caller to place; a click runs
    // saveSection().
    QPushButton* makeSaveButton(const QString& objectName, SaveProgress progress);

    // Runs `write` once in the section's life, after the notification being handled: the controls
    // then show what a save stores.
    void writeDefaultsOnce(std::function<void()> write);

    // Awaits `saving`, one of the holder's section saves, and tells the user how it went; after a
    // success runs savedHere() and then `onSaved`.
    QCoro::Task<void> finishSave(QCoro::Task<bool> saving, QString savedMessage);

    // Stores the section's fields and starts its save.
    virtual void saveSection() = 0;
    // What a successful save changes in the section itself, before the user is told.
    virtual void savedHere() {}

private:
    void showSaving();

    SettingsProvider& m_holder;
    std::function<void()> m_onSaved;
    QVBoxLayout* m_card = nullptr;
    QPushButton* m_save = nullptr;
    bool m_defaultsScheduled = false;
};
