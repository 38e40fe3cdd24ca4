#pragma once

#include "core/models/digital_account.h"
#include "core/services/local_digital_banking_service.h"
#include "support/await.h"

#include <QDateTime>
#include <QString>

// Records of the mobile-load family as tests store them.
namespace mobile_load_records {

// A digital account of the shop at `bank` holding `balance`, stored unsynced. Its local id.
inline qint64 storeAccount(const QString& bank, double balance)
{
    DigitalAccount account;
    account.bankName = bank;
    account.accountTitle = QStringLiteral("Shop");
    account.accountNumber = QStringLiteral("03001234567");
    account.balance = balance;
    account.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    return await(LocalDigitalBankingService::instance().addAccount(account));
}

} // namespace mobile_load_records
