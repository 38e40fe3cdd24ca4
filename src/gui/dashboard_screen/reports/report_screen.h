#pragma once

#include "core/date_range_presets.h"
#include "gui/dashboard_screen/reports/report_export.h"
#include "gui/dashboard_screen/reports/report_screen_config.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class AppContext;
class ChoiceMenu;
class DateRangeFilter;
class ManagementFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ReportHeaderView;
class ReportTableModel;
class ReportsProvider;
class RowTableView;
class SideMenu;

// One report of the shared report provider on the management frame: the title row with its
// refresh button, the report's stat cards, the filter card (date range, the report's own filter,
// search and "Generate Report") and the table card with its exports.
//
// Everything but the range picked in the date filter lives in the provider and is shared with the
// other report screens: the applied range, the search text, the sort and the inventory category.
// A picked range stays pending until "Generate Report" applies it. The table reads the provider's
// kept rows in place and scrolls on its own, so a report of any length stays light.
class ReportScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Content { loading, empty, table };
    using ExportKind = reportExport::Kind;

    ReportScreen(ReportScreenConfig config, AppContext& context, QWidget* parent = nullptr);

    const ReportScreenConfig& config() const { return m_config; }
    SideMenu* sideMenu() const;

    // "Period: 01-03-2026 - 10-03-2026" for the applied range; empty without one.
    QString rangeSubtitle() const;
    const std::optional<DateRange>& pendingRange() const { return m_pending; }

    // Applies the pending range (if any), reloads and confirms with a toast.
    QCoro::Task<void> generate();
    // Writes or prints the report's rows as the table shows them.
    QCoro::Task<void> exportReport(ExportKind kind);

    Content content() const;
    ReportTableModel* model() const { return m_model; }
    RowTableView* tableView() const { return m_table; }
    ReportHeaderView* headerView() const { return m_header; }
    QLineEdit* searchField() const { return m_search; }
    DateRangeFilter* dateFilter() const { return m_dateFilter; }
    // The inventory's category drop-down; null for the other reports.
    ChoiceMenu* categoryMenu() const { return m_category; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* exportButton(ExportKind kind) const;
    // The error row's text while it shows, else empty.
    QString errorText() const;
    // The stat cards' labels and values, left to right.
    QStringList cardLabels() const;
    QStringList cardValues() const;
    QString noteText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ReportsProvider& reports() const;
    void load();
    void buildPage();
    QWidget* buildFilterCard();
    QWidget* buildTableCard();
    void refresh();
    void refreshCards();

    ReportScreenConfig m_config;
    AppContext& m_context;
    std::optional<DateRange> m_pending;

    ManagementFrame* m_frame = nullptr;
    ReportTableModel* m_model = nullptr;
    QPushButton* m_refresh = nullptr;
    QHBoxLayout* m_cardsRow = nullptr;
    DateRangeFilter* m_dateFilter = nullptr;
    ChoiceMenu* m_category = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_errorRow = nullptr;
    QLabel* m_errorText = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_emptyView = nullptr;
    RowTableView* m_table = nullptr;
    ReportHeaderView* m_header = nullptr;
};
