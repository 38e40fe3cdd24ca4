/*
 * Gives a settings section its card, its save button and the handling of a save's outcome. A click
 * goes to the subclass's saveSection(), which can hand the running save to finishSave() to have
 * the result shown. The button follows the holder's changed signal, so it is disabled whichever
 * section's save is running.
 */
#include "gui/dashboard_screen/settings/settings_section.h"

#include "core/app_notifier.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/settings_form.h"
#include "core/providers/settings_provider.h"
#include "gui/theme/palette.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString& objectName, const QString& icon, const QString& title,
                                 SettingsProvider& settings, std::function<void()> onSaved, QWidget* parent)
    : QFrame(parent), m_holder(settings), m_onSaved(std::move(onSaved))
{
    setObjectName(objectName);
    m_card = SettingsForm::makeCard(this);
    m_card->addWidget(SettingsForm::titleRow(icon, title, QColor(palette::accent)));
}

QPushButton* SettingsSection::makeSaveButton(const QString& objectName, SaveProgress progress)
{
    const QString text = QStringLiteral("Save Section");
    m_save = progress == SaveProgress::Ring ? new BusyButton(text) : new QPushButton(text);
    m_save->setObjectName(objectName);
    SettingsForm::scaleButton(m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { saveSection(); });
    connect(&m_holder, &SettingsProvider::changed, this, &SettingsSection::showSaving);
    showSaving();
    return m_save;
}

void SettingsSection::showSaving()
{
    // Two saves never overlap: every section's save waits while one runs.
    m_save->setEnabled(!m_holder.isSaving());
    if (auto* busy = qobject_cast<BusyButton*>(m_save))
        busy->setBusy(m_holder.isSaving());
}

void SettingsSection::writeDefaultsOnce(std::function<void()> write)
{
    if (m_defaultsScheduled)
        return;
    // Set before the timer fires and not reset, so later changes can't queue a second write. With
    // `this` as the timer's context, the write is dropped if the section is destroyed first.
    m_defaultsScheduled = true;
    QTimer::singleShot(0, this, std::move(write));
}

QCoro::Task<void> SettingsSection::finishSave(QCoro::Task<bool> saving, QString savedMessage)
{
    // The section may be destroyed while the save runs, so after the await no member may be
    // touched until this guard has been checked.
    const QPointer<SettingsSection> self(this);
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    if (!saved) {
        AppNotifier::error(QStringLiteral("Save failed. Please try again."));
        co_return;
    }
    savedHere();
    AppNotifier::success(savedMessage);
    if (m_onSaved)
        m_onSaved();
}
