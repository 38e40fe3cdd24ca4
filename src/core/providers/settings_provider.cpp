/*
 * Moves the shop's settings between the local row, the server and two copies in memory. A load
 * reads the row, or fetches and stores the server's record when there is none, and replaces both
 * copies; the update methods change only the working copy. Every save goes through saveSections,
 * which writes a snapshot of the working copy locally, pushes it and reloads silently. Each
 * coroutine that touches members after a suspension first asks its ResultGuard ticket whether the
 * provider still exists, and a load also whether a reset came in between.
 */
#include "core/providers/settings_provider.h"

#include "core/session_events.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/services/local_settings_service.h"
#include "core/services/server_side_services/remote_setting_service.h"
#include "core/sync/sync_gate.h"

namespace {

// Stricter than isNotEmpty: a text of three blanks is not filled, yet it is not empty either.
bool isFilled(const std::optional<QString>& value)
{
    return value && !value->trimmed().isEmpty();
}

bool isNotEmpty(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

bool requiredFieldsFilled(const Settings& settings)
{
    return isFilled(settings.companyName) && isFilled(settings.phone) && isFilled(settings.address) &&
           isFilled(settings.printerType);
}

// An empty text is a value too: it overwrites the field, while an absent optional leaves it alone.
template <typename T> void take(std::optional<T>& field, const std::optional<T>& value)
{
    if (value)
        field = value;
}

// The reverse of take: a value already held wins, so a switch stored as false stays false.
template <typename T> void fillIfEmpty(std::optional<T>& field, const T& shown)
{
    if (!field)
        field = shown;
}

// The working copy of a loaded record: each drop-down and switch field that holds nothing takes
// the value the settings screen shows for it, so what is shown is what a save stores.
Settings withShownDefaults(Settings settings)
{
    // A blank printer type is replaced as well as a missing one, because the required-field check
    // counts both as unfilled. The fields below are filled only when they hold no value at all.
    if (!isFilled(settings.printerType))
        settings.printerType = SettingsProvider::defaultPrinterType();
    fillIfEmpty(settings.showLogo, true);
    fillIfEmpty(settings.showAddress, true);
    fillIfEmpty(settings.showPhone, true);
    fillIfEmpty(settings.showTaxBreakdown, true);
    fillIfEmpty(settings.currency, SettingsProvider::defaultCurrency());
    fillIfEmpty(settings.currencyPosition, SettingsProvider::defaultCurrencyPosition());
    fillIfEmpty(settings.enableTax, true);
    fillIfEmpty(settings.rounding, SettingsProvider::defaultRounding());
    return settings;
}

} // namespace

QStringList SettingsProvider::printerTypes()
{
    return {defaultPrinterType(), QStringLiteral("58mm Thermal"), QStringLiteral("A4 Printer")};
}

QStringList SettingsProvider::currencies()
{
    return {defaultCurrency(), QStringLiteral("USD"), QStringLiteral("SAR")};
}

QStringList SettingsProvider::currencyPositions()
{
    return {defaultCurrencyPosition(), QStringLiteral("After Amount")};
}

QStringList SettingsProvider::roundingChoices()
{
    return {defaultRounding(), QStringLiteral("Round to nearest 1"), QStringLiteral("Round to nearest 5")};
}

SettingsProvider::SettingsProvider(QObject* parent) : QObject(parent)
{
    // Another owner took the installation over: this owner's settings must not linger in memory.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &SettingsProvider::reset);
}

QCoro::Task<void> SettingsProvider::init()
{
    auto opening = LocalSettingsService::instance().init();
    co_await std::move(opening);
}

QCoro::Task<void> SettingsProvider::initAndLoad()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    try {
        auto opening = init();
        co_await std::move(opening);
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << "Settings store not ready:" << errorMessage(error);
    }
    // The ticket was taken before the wait; without this check loadSettings could be called on a
    // destroyed provider.
    if (!ticket.isAlive())
        co_return;
    auto loading = loadSettings();
    co_await std::move(loading);
}

QCoro::Task<std::optional<QString>> SettingsProvider::canSync()
{
    return SyncGate::tokenIfOnline();
}

QCoro::Task<Settings> SettingsProvider::fetchFirstSettings()
{
    auto gating = canSync();
    const std::optional<QString> token = co_await std::move(gating);
    // An empty record is a successful result, not a failure: offline with an empty table, the load
    // ends without an error and the working copy gets the shown defaults.
    if (!token)
        co_return Settings();
    auto fetching = RemoteSettingsService::getSettings(*token);
    const std::optional<Settings> remote = co_await std::move(fetching);
    if (!remote)
        co_return Settings();
    auto storing = LocalSettingsService::instance().insertFullSettings(*remote);
    co_await std::move(storing);
    // The stored row, not the reply as read: it carries the local id and the synchronised mark.
    auto rereading = LocalSettingsService::instance().getSettings();
    const std::optional<Settings> stored = co_await std::move(rereading);
    // The server's reply serves as the fallback when the re-read finds no row.
    Settings taken = stored ? *stored : *remote;
    co_return taken;
}

// Static, and it turns every standard exception into an outcome, so the members are touched only
// by loadSettings once it has checked its ticket.
QCoro::Task<SettingsProvider::LoadOutcome> SettingsProvider::readSettings()
{
    try {
        auto reading = LocalSettingsService::instance().getSettings();
        const std::optional<Settings> row = co_await std::move(reading);
        if (row)
            co_return LoadOutcome{*row, std::nullopt};
        auto fetching = fetchFirstSettings();
        Settings first = co_await std::move(fetching);
        co_return LoadOutcome{std::move(first), std::nullopt};
    } catch (const std::exception& error) {
        co_return LoadOutcome{std::nullopt, QStringLiteral("Failed to load settings: ") + PosError::textOf(error)};
    }
}

QCoro::Task<void> SettingsProvider::loadSettings(bool silent)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    if (!silent) {
        m_isLoading = true;
        Q_EMIT changed();
    }
    auto reading = readSettings();
    const LoadOutcome outcome = co_await std::move(reading);
    // Must come before any member access: the provider may have been destroyed during the read.
    if (!ticket.isAlive())
        co_return;
    // After a reset the outcome is dropped, but the steps below still run: reset leaves
    // m_isLoading alone, so this load has to clear it.
    if (ticket.isCurrent()) {
        if (outcome.record)
            takeLoaded(*outcome.record);
        else
            m_error = outcome.error;
    }
    if (!silent)
        m_isLoading = false;
    Q_EMIT changed();
}

// The saved copy stays as read, without the shown defaults. A record lacking only the printer type
// therefore gives isSetupComplete() false but isRequiredComplete() true.
void SettingsProvider::takeLoaded(const Settings& record)
{
    m_savedSettings = record;
    m_settings = withShownDefaults(record);
}

// Not a coroutine itself: it hands back the store's own task. The security case leaves the switch
// for the final return, so there is a task to return on every path.
QCoro::Task<void> SettingsProvider::writeLocally(Section section, Settings snapshot)
{
    LocalSettingsService& store = LocalSettingsService::instance();
    switch (section) {
    case Section::business:
        return store.saveBusiness(std::move(snapshot));
    case Section::receipt:
        return store.saveReceipt(std::move(snapshot));
    case Section::tax:
        return store.saveTax(std::move(snapshot));
    case Section::security:
        break;
    }
    return store.saveSecurity(std::move(snapshot));
}

QCoro::Task<void> SettingsProvider::pushAfterSave(QList<Section> sections, bool othersPending)
{
    // The local write has already succeeded here, so an exception from the token check or the push
    // is logged and the save still reports true.
    try {
        auto gating = canSync();
        const std::optional<QString> token = co_await std::move(gating);
        if (!token)
            co_return;
        // A row that already waited for the server holds changes of other sections too: it goes
        // whole, so that marking it synchronised never hides an unsent section.
        auto pushing = SettingsSync::pushRow(othersPending ? SettingsSync::allSections() : sections, *token);
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Settings cloud sync failed (saved locally): ") +
                                           PosError::textOf(error);
    }
}

QCoro::Task<bool> SettingsProvider::saveSections(QList<Section> sections)
{
    // Two saves never overlap: the second would write a working copy that the first one's reload
    // is about to replace.
    if (m_isSaving) {
        qCInfo(lcStore) << "A settings save is still running; this save is refused";
        co_return false;
    }
    const ResultGuard::Ticket ticket = m_guard.ticket();
    // Copied before the first suspension, so all sections of this save are written from the same
    // values even if the working copy is edited meanwhile.
    const Settings snapshot = m_settings;
    m_isSaving = true;
    m_error.reset();
    Q_EMIT changed();

    auto writing = writeSections(sections, snapshot);
    const WriteOutcome written = co_await std::move(writing);
    // The provider is gone, so only the result of the write is reported and no member is touched.
    if (!ticket.isAlive())
        co_return !written.error;
    if (written.error) {
        // Nothing is pushed or reloaded after a failed write, so the working copy keeps the user's
        // edits for another try.
        m_error = written.error;
        m_isSaving = false;
        Q_EMIT changed();
        co_return false;
    }

    auto pushing = pushAfterSave(sections, written.othersPending);
    co_await std::move(pushing);
    if (!ticket.isAlive())
        co_return true;

    // Brings both copies in line with the stored row, which is how the saved copy learns of the
    // save. m_isSaving stays set until this is over, to keep a second save out. A failed reload
    // sets the error, but the save still returns true.
    auto reloading = loadSettings(true);
    co_await std::move(reloading);
    if (!ticket.isAlive())
        co_return true;
    m_isSaving = false;
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<SettingsProvider::WriteOutcome> SettingsProvider::writeSections(QList<Section> sections, Settings snapshot)
{
    try {
        auto reading = LocalSettingsService::instance().getSettings();
        const std::optional<Settings> before = co_await std::move(reading);
        // Read before the writes, since it describes the row as it was. With isSynced 1, saveTax
        // pushes the tax section alone; with isSynced 0, or no row yet, pushAfterSave sends all
        // sections.
        const bool othersPending = !before || before->isSynced != 1;
        // One section is finished before the next begins, and the first exception ends the loop,
        // leaving the remaining sections unwritten.
        for (const Section section : sections) {
            auto writing = writeLocally(section, snapshot);
            co_await std::move(writing);
        }
        co_return WriteOutcome{othersPending, std::nullopt};
    } catch (const std::exception& error) {
        // The true has no effect here: saveSections returns on the error before it looks at
        // othersPending.
        co_return WriteOutcome{true, QStringLiteral("Save failed: ") + PosError::textOf(error)};
    }
}

QCoro::Task<bool> SettingsProvider::saveBusiness()
{
    qCDebug(lcStore).noquote() << QStringLiteral("📸 Logo path: ") +
                                      m_settings.logoPath.value_or(QStringLiteral("null"));
    return saveSections({Section::business});
}

QCoro::Task<bool> SettingsProvider::saveReceipt()
{
    return saveSections({Section::receipt});
}

QCoro::Task<bool> SettingsProvider::saveTax()
{
    return saveSections({Section::tax});
}

QCoro::Task<bool> SettingsProvider::saveSecurity()
{
    return saveSections({Section::security});
}

QCoro::Task<bool> SettingsProvider::saveAll()
{
    return saveSections(SettingsSync::allSections());
}

QCoro::Task<void> SettingsProvider::syncUnsyncedSettings()
{
    return SettingsSync::push();
}

// Changes the working copy only; the values reach the local row with the next save of this
// section, and a load before that replaces them. With notify false, listeners are not told.
void SettingsProvider::updateBusiness(const BusinessUpdate& update, bool notify)
{
    take(m_settings.companyName, update.companyName);
    take(m_settings.tagline, update.tagline);
    take(m_settings.phone, update.phone);
    take(m_settings.whatsapp, update.whatsapp);
    take(m_settings.email, update.email);
    take(m_settings.website, update.website);
    take(m_settings.address, update.address);
    take(m_settings.ntn, update.ntn);
    take(m_settings.logoPath, update.logoPath);
    if (notify)
        Q_EMIT changed();
}

void SettingsProvider::updateReceipt(const ReceiptUpdate& update, bool notify)
{
    take(m_settings.printerType, update.printerType);
    take(m_settings.showLogo, update.showLogo);
    take(m_settings.showAddress, update.showAddress);
    take(m_settings.showPhone, update.showPhone);
    take(m_settings.showTaxBreakdown, update.showTaxBreakdown);
    take(m_settings.footerMessage, update.footerMessage);
    if (notify)
        Q_EMIT changed();
}

void SettingsProvider::updateTax(const TaxUpdate& update, bool notify)
{
    take(m_settings.currency, update.currency);
    take(m_settings.currencyPosition, update.currencyPosition);
    take(m_settings.taxPercent, update.taxPercent);
    take(m_settings.enableTax, update.enableTax);
    take(m_settings.rounding, update.rounding);
    if (notify)
        Q_EMIT changed();
}

void SettingsProvider::updateSecurity(const std::optional<QString>& posPin, bool notify)
{
    take(m_settings.posPin, posPin);
    if (notify)
        Q_EMIT changed();
}

// Judges the record as loaded, so edits in the working copy count only after a save and its
// reload. isRequiredComplete reacts to them at once.
bool SettingsProvider::isSetupComplete() const
{
    return m_savedSettings && requiredFieldsFilled(*m_savedSettings);
}

bool SettingsProvider::isRequiredComplete() const
{
    return requiredFieldsFilled(m_settings);
}

// Every condition must hold: a rate of 17 with tax enabled and both currency texts present gives
// true, while a rate of 0, no rate or an unset switch gives false.
bool SettingsProvider::canUseTaxSystem() const
{
    // A NaN rate fails the comparison.
    return isNotEmpty(m_settings.currency) && isNotEmpty(m_settings.currencyPosition) && m_settings.taxPercent &&
           *m_settings.taxPercent > 0 && m_settings.enableTax == true;
}

// Tells only whether there is a text to print; the showPhone switch is not consulted. The address
// and logo checks work the same way with their own switches.
bool SettingsProvider::canShowPhone() const
{
    return isNotEmpty(m_settings.phone);
}

bool SettingsProvider::canShowAddress() const
{
    return isNotEmpty(m_settings.address);
}

bool SettingsProvider::canShowLogo() const
{
    return isNotEmpty(m_settings.logoPath);
}

void SettingsProvider::reset()
{
    // Comes before the signal, so a load that a listener starts in response gets a ticket that is
    // still current. The loading and saving flags are left to the operations that set them.
    m_guard.invalidate();
    m_savedSettings.reset();
    m_settings = Settings();
    m_error.reset();
    Q_EMIT changed();
}
