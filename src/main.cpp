#include "shell/main_window.h"
#include "logging.h"
#include "platform/app_identity.h"
#include "pos_error.h"
#include "services/database/database_service.h"
#include "theme/style_sheet.h"

#include <QApplication>
#include <QTimer>

#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<void> openDatabase()
{
    try {
        auto opening = DatabaseService::instance().database();
        co_await std::move(opening);
    } catch (const std::exception& error) {
        qCCritical(lcDatabase).noquote() << "❌ Cannot open the database:" << errorMessage(error);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    appIdentity::apply();
    StyleSheet::apply(app);

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { DatabaseService::instance().closeNow(); });
    QTimer::singleShot(0, &app, [] { openDatabase(); });

    MainWindow window;
    window.showMaximized();
    window.raise();
    window.activateWindow();
    return app.exec();
}
