#pragma once

#include "core/models/settings.h"
#include "core/providers/result_guard.h"
#include "core/sync/settings_sync.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// The shop's settings as the screens see them: `savedSettings`, the record as last loaded, and
// `settings`, the working copy that the settings screen edits, the saves write and the receipts
// read. Saves go section by section to the local row and, when the device can synchronise, to the
// server; a failed push never fails a save. Notifies its listeners through `changed()`.
//
// The point-of-sale PIN is a secret. It lives only where the record needs it: these two copies in
// memory, the `posPin` column of the settings row (plain text, as the security section's request
// must carry it) and that request. It is never logged, and never copied into preferences, secure
// storage or an error text.
class SettingsProvider : public QObject
{
    Q_OBJECT

public:
    // What a drop-down or switch shows for a field that holds nothing. Every load writes these into
    // the working copy, so the settings screen never shows a value that a save would not store.
    static QString defaultPrinterType() { return QStringLiteral("80mm Thermal"); }
    static QString defaultCurrency() { return QStringLiteral("PKR"); }
    static QString defaultCurrencyPosition() { return QStringLiteral("Before Amount"); }
    static QString defaultRounding() { return QStringLiteral("No Rounding"); }
    static QStringList printerTypes();
    static QStringList currencies();
    static QStringList currencyPositions();
    static QStringList roundingChoices();

    // Fields of one section to copy into the working copy; a field left empty keeps its value.
    struct BusinessUpdate
    {
        std::optional<QString> companyName = {};
        std::optional<QString> tagline = {};
        std::optional<QString> phone = {};
        std::optional<QString> whatsapp = {};
        std::optional<QString> email = {};
        std::optional<QString> website = {};
        std::optional<QString> address = {};
        std::optional<QString> ntn = {};
        std::optional<QString> logoPath = {};
    };
    struct ReceiptUpdate
    {
        std::optional<QString> printerType = {};
        std::optional<bool> showLogo = {};
        std::optional<bool> showAddress = {};
        std::optional<bool> showPhone = {};
        std::optional<bool> showTaxBreakdown = {};
        std::optional<QString> footerMessage = {};
    };
    struct TaxUpdate
    {
        std::optional<QString> currency = {};
        std::optional<QString> currencyPosition = {};
        std::optional<double> taxPercent = {};
        std::optional<bool> enableTax = {};
        std::optional<QString> rounding = {};
    };

    explicit SettingsProvider(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    std::optional<QString> error() const { return m_error; }
    std::optional<Settings> savedSettings() const { return m_savedSettings; }
    const Settings& settings() const { return m_settings; }

    // Makes the local settings store ready (the database opened).
    QCoro::Task<void> init();
    // Loads the local row into both copies; while the table is empty and the device can
    // synchronise, the server's record is stored as the local row first. A failure sets `error`
    // ("Failed to load settings: …") and keeps both copies. Notifies in every case; only a load
    // that is not silent shows `isLoading`.
    QCoro::Task<void> loadSettings(bool silent = false);
    // `init`, then `loadSettings`; a store that cannot be made ready is logged, and the load then
    // records the failure in `error`.
    QCoro::Task<void> initAndLoad();

    // Each saves one section of `settings` locally, pushes it when the device can synchronise, and
    // reloads silently. False, with `error` "Save failed: …", when the local write fails, or at once
    // when another save is still running.
    QCoro::Task<bool> saveBusiness();
    QCoro::Task<bool> saveReceipt();
    QCoro::Task<bool> saveTax();
    QCoro::Task<bool> saveSecurity();
    // Saves all four sections (the end of first-run setup), as the section saves do.
    QCoro::Task<bool> saveAll();
    // The settings step of the synchronisation pass; changes neither copy and does not notify.
    QCoro::Task<void> syncUnsyncedSettings();

    // Copy the given fields into `settings` and notify unless `notify` is false. A field given no
    // value keeps its value, so none of these can set a field back to nothing. Nothing is stored.
    void updateBusiness(const BusinessUpdate& update, bool notify = true);
    void updateReceipt(const ReceiptUpdate& update, bool notify = true);
    void updateTax(const TaxUpdate& update, bool notify = true);
    void updateSecurity(const std::optional<QString>& posPin, bool notify = true);

    // Company name, phone, address and printer type all hold more than blanks: in the saved record
    // (none saved: false), and in the working copy.
    bool isSetupComplete() const;
    bool isRequiredComplete() const;
    // Whether a receipt may show the tax breakdown, the phone, the address and the logo.
    bool canUseTaxSystem() const;
    bool canShowPhone() const;
    bool canShowAddress() const;
    bool canShowLogo() const;

    // Forgets both copies and the last error (another owner took the installation over) and
    // notifies. A load that was running keeps its result to itself.
    void reset();

Q_SIGNALS:
    void changed();

private:
    using Section = SettingsSync::Section;

    // What a load found: the record to take, or the failure to show.
    struct LoadOutcome
    {
        std::optional<Settings> record;
        std::optional<QString> error;
    };
    // What the local writes of a save did: whether the row held other unsent changes before, and
    // the failure to show when a write failed.
    struct WriteOutcome
    {
        bool othersPending = true;
        std::optional<QString> error;
    };

    // The bearer token when the device is online and a token is stored: the server may be called.
    static QCoro::Task<std::optional<QString>> canSync();
    // The record to take when the local table is empty: the server's, stored first as the local
    // row, when the device can synchronise and the server has one; otherwise an empty record.
    static QCoro::Task<Settings> fetchFirstSettings();
    // The local row, or the server's first record when there is none.
    static QCoro::Task<LoadOutcome> readSettings();
    // The steps of every save: writes `sections` of the working copy locally, pushes, reloads.
    QCoro::Task<bool> saveSections(QList<Section> sections);
    static QCoro::Task<WriteOutcome> writeSections(QList<Section> sections, Settings snapshot);
    static QCoro::Task<void> writeLocally(Section section, Settings snapshot);
    // After a local save: sends the row when the device can synchronise. `sections` are what this
    // save wrote; the whole row goes when it held other unsent changes before. Never fails.
    static QCoro::Task<void> pushAfterSave(QList<Section> sections, bool othersPending);
    void takeLoaded(const Settings& record);

    bool m_isLoading = false;
    bool m_isSaving = false;
    std::optional<QString> m_error;
    std::optional<Settings> m_savedSettings;
    Settings m_settings;
    // Made stale by every reset, so that a load that began before one does not bring back what it forgot.
    ResultGuard m_guard{this};
};
