#pragma once

#include "core/providers/supplier_provider.h"
#include "gui/dashboard_screen/customers/party_screen.h"

// The supplier register, the customers screen's twin on the supplier holder: no country column,
// a shop icon where a picture file is missing, and refusals as errors.
class SuppliersScreen : public PartyScreen<SupplierProvider, Supplier>
{
    Q_OBJECT

public:
    explicit SuppliersScreen(AppContext& context, QWidget* parent = nullptr);

    static PartyScreenLook look();
};
