#pragma once

class QCoreApplication;

// Names the application so the standard locations (application data, preferences) are its own.
namespace appIdentity {
void apply();
}
