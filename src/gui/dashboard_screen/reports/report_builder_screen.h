#pragma once

#include "core/date_range_presets.h"
#include "core/documents/report_bundle.h"
#include "core/providers/report_type.h"
#include "core/providers/reports_provider.h"
#include "gui/dashboard_screen/reports/report_export.h"
#include "gui/shell/route_names.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class AppContext;
class QAbstractItemModel;
class DateRangeFilter;
class ManagementFrame;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class SideMenu;

// Any of the eight reports on one page: the user picks the report and a date range, generates it,
// reads it as a plain table under its summary and exports it to PDF or CSV or prints it. The
// report is packed by the reports holder; the date range is the holder's, shared with the report
// screens, while the chosen report and the generated one last as long as the page.
class ReportBuilderScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::reportBuilder); }

    explicit ReportBuilderScreen(AppContext& context, QWidget* parent = nullptr);

    ReportType type() const { return m_type; }
    // The report last generated on this page, if any.
    const std::optional<ReportBundle>& bundle() const { return m_bundle; }
    bool isGenerated() const { return m_generated; }
    SideMenu* sideMenu() const;

    // The result table's model of `bundle`: one column per header, every row cut or padded with
    // empty cells to the headers.
    static QAbstractItemModel* tableModel(const ReportBundle& bundle, QObject* parent = nullptr);

private:
    using ExportKind = reportExport::Kind;

    // Loads the chosen report (for `range` when given, else for the range in force) and shows it.
    QCoro::Task<void> generate(std::optional<DateRange> range = std::nullopt);
    // Writes or prints the report generated last.
    QCoro::Task<void> exportReport(ExportKind kind);
    void pickRange(const DateRange& range);
    void chooseType(int index);

    void rebuildPage();
    QWidget* buildPage();
    QWidget* controlsCard();
    QWidget* resultCard();
    QWidget* resultTable(const ReportBundle& bundle);
    // Follows the holder: the loading state, its error and its range.
    void refresh();
    // Puts the generated report in the result card.
    void showBundle();

    // "05-03-2026".
    static QString fmt(const QDateTime& date);
    // The title, and the period when there is one: "Sales Report  •  01-03-2026 - 31-03-2026".
    static QString subtitleFor(const QString& title, const std::optional<ReportsProvider::DateRange>& range);

    AppContext& m_context;
    ReportsProvider& m_reports;
    ReportType m_type = ReportType::sales;
    std::optional<ReportBundle> m_bundle;
    bool m_generated = false;
    // The newest generation; an older one that ends later shows nothing.
    int m_generation = 0;

    ManagementFrame* m_frame = nullptr;
    QPointer<QComboBox> m_typeBox;
    QPointer<DateRangeFilter> m_dateFilter;
    QPointer<QPushButton> m_generateButton;
    QPointer<QWidget> m_errorRow;
    QPointer<QLabel> m_errorText;
    QPointer<QWidget> m_spinner;
    QPointer<QWidget> m_placeholder;
    QPointer<QWidget> m_resultSlot;
};
