#pragma once

#include "core/models/cash_transaction.h"

#include <QList>

class QWidget;

// The sales dashboard's cash overview: the cash-in and cash-out totals of the movements given and
// the first five of them. A movement of type "cash_in" counts as cash in, any other as cash out.
// Amounts show as whole rupees, a half rounding up.
QWidget* buildCashCard(const QList<CashTransaction>& transactions);
