#pragma once

#include "core/providers/customer_provider.h"
#include "gui/dashboard_screen/customers/party_screen.h"

// The customer register: the searchable, filterable table of customers with their details, and
// adding, editing and deleting by the user's rights on "customers". Refusals are warnings.
class CustomersScreen : public PartyScreen<CustomerProvider, Customer>
{
    Q_OBJECT

public:
    explicit CustomersScreen(AppContext& context, QWidget* parent = nullptr);

    static PartyScreenLook look();
};
