#include "logging.h"

Q_LOGGING_CATEGORY(lcDatabase, "varnek.database")
Q_LOGGING_CATEGORY(lcStore, "varnek.store")
Q_LOGGING_CATEGORY(lcNetwork, "varnek.network")
Q_LOGGING_CATEGORY(lcSync, "varnek.sync")
Q_LOGGING_CATEGORY(lcSession, "varnek.session")
Q_LOGGING_CATEGORY(lcUi, "varnek.ui")
