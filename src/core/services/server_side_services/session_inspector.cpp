/*
 * Keeps one process-wide inspector pointer without owning it; a later install replaces it, nullptr
 * removes it.
 */
#include "core/services/server_side_services/session_inspector.h"

namespace {

SessionInspector* installed = nullptr;

} // namespace

SessionInspector* SessionInspector::current()
{
    return installed;
}

void SessionInspector::install(SessionInspector* inspector)
{
    installed = inspector;
}
