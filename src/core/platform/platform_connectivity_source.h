#pragma once

class ConnectivitySource;

// The platform's connectivity source (Qt's network information). Owned by the application object;
// created once by ConnectivitySource::shared().
ConnectivitySource* createPlatformConnectivitySource();
