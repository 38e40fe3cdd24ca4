#pragma once

#include "core/providers/app_context.h"
#include "core/providers/settings_provider.h"

// The application's state holders for a test that builds screens: a settings holder (not loaded)
// and the context over it, current while this object lives.
struct TestAppContext
{
    SettingsProvider settings;
    AppContext context{settings};
};
