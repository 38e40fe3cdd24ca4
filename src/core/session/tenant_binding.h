#pragma once

#include <qcoro/qcorotask.h>

// The installation belongs to one owner at a time ("bound_owner_id"). A sign-in through the server
// or a registration that brings in another owner empties the local tables first.
class TenantBinding
{
public:
    // Binds the installation to `ownerId`. When it was bound to another owner, the local tables are
    // emptied, the stored session user is forgotten and `SessionEvents::tenantDataReset()` tells
    // every state holder to drop what it holds of the previous owner.
    static QCoro::Task<void> bindOrWipe(qint64 ownerId);
    // Binds an installation not yet bound; never rebinds and never wipes.
    static void bindIfUnbound(qint64 ownerId);
};
