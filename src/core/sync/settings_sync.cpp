/*
 * Sends one settings row to the server section by section and marks it synchronised once nothing
 * was refused and the row is unchanged. The pass enters through push, a direct save through
 * pushRow; both read the unsynchronised row and meet in sendAndMark, which does no locking of its
 * own. Both entries use the same family name for their guard, so the two kinds of push exclude
 * each other.
 */
#include "core/sync/settings_sync.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_settings_service.h"
#include "core/services/server_side_services/remote_setting_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_guard.h"

#include <optional>

namespace {

const QString family = QStringLiteral("settings");

} // namespace

QList<SettingsSync::Section> SettingsSync::allSections()
{
    return {Section::business, Section::receipt, Section::tax, Section::security};
}

QCoro::Task<bool> SettingsSync::send(Section section, Settings row, QString token)
{
    switch (section) {
    case Section::business:
        return RemoteSettingsService::saveBusiness(std::move(row), std::move(token));
    case Section::receipt:
        return RemoteSettingsService::saveReceipt(std::move(row), std::move(token));
    case Section::tax:
        return RemoteSettingsService::saveTax(std::move(row), std::move(token));
    case Section::security:
        break;
    }
    return RemoteSettingsService::saveSecurity(std::move(row), std::move(token));
}

QCoro::Task<bool> SettingsSync::sendAndMark(Settings row, QList<Section> sections, QString token)
{
    // Without a local id the row could not be marked afterwards, so nothing is sent.
    if (!row.id)
        co_return false;
    // Every section is offered even after a refusal, so the server holds as much as it will take.
    bool allAccepted = true;
    for (const Section section : sections) {
        // The row is copied into each request, because the comparison after the loop needs it
        // exactly as it was sent. A refused tax section still lets security go out, but the result
        // is then false; an exception leaves the loop at once.
        auto sending = send(section, row, token);
        if (!co_await std::move(sending))
            allAccepted = false;
    }
    if (!allAccepted) {
        qCWarning(lcSync) << "⚠️ The server refused a settings section; the settings stay unsynchronised";
        co_return false;
    }
    // A save that landed while the requests were out wrote values the server has not seen: the row
    // then stays unsynchronised and the next push sends it.
    auto rereading = LocalSettingsService::instance().getUnsyncedSettings();
    const std::optional<Settings> now = co_await std::move(rereading);
    if (!now || *now != row)
        co_return false;
    auto marking = LocalSettingsService::instance().updateSyncStatus(*row.id);
    co_await std::move(marking);
    co_return true;
}

QCoro::Task<bool> SettingsSync::pushRow(QList<Section> sections, QString token)
{
    // Held until the coroutine ends, across the waits below, and taken before the row is read so
    // that no other settings push works on it meanwhile.
    PushGuard guard(family);
    if (!guard.isClaimed())
        co_return false;
    auto reading = LocalSettingsService::instance().getUnsyncedSettings();
    const std::optional<Settings> row = co_await std::move(reading);
    if (!row)
        co_return false;
    auto pushing = sendAndMark(*row, std::move(sections), std::move(token));
    co_return co_await std::move(pushing);
}

QCoro::Task<void> SettingsSync::push()
{
    return familySteps::guardedPush(family, &SettingsSync::sendUnsynced);
}

QCoro::Task<void> SettingsSync::sendUnsynced(QString token)
{
    auto reading = LocalSettingsService::instance().getUnsyncedSettings();
    const std::optional<Settings> row = co_await std::move(reading);
    if (!row)
        co_return;
    try {
        // The result is dropped: sendAndMark has already logged a refusal, and a row left unmarked
        // is picked up by a later push.
        auto pushing = sendAndMark(*row, allSections(), token);
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Settings flush failed: ") + PosError::textOf(error);
    }
}
