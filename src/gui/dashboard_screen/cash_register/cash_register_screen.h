#pragma once

#include "core/models/shift_model.h"
#include "core/models/shift_summary.h"
#include "gui/shell/route_names.h"
#include "gui/widgets/row_table_model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AppContext;
class ListScaffold;
class ManagementFrame;
class QLabel;
class QStackedWidget;
class RowActionDelegate;
class ShiftProvider;
template <typename Row> class TypedTableModel;

// The history of the cash-register shifts of every user: a list filtered by staff name and status,
// and the details and money figures of the shift chosen with its eye button (the latest one after
// each load). The figures of the chosen shift are summed anew from the stored orders of its window.
class CashRegisterScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::cashRegister); }

    // Reads the shifts and the signed-in user of `context`, which outlives the screen.
    explicit CashRegisterScreen(AppContext& context, QWidget* parent = nullptr);
    ~CashRegisterScreen() override;

    // Whether `shift` passes a staff query (part of the name, any case) and a status filter
    // ("All", "Active" or "Closed").
    static bool passes(const ShiftModel& shift, const QString& staffQuery, const QString& statusFilter);

    ListScaffold* list() const { return m_list; }
    const QList<ShiftModel>& shownShifts() const;
    const std::optional<ShiftModel>& selectedShift() const { return m_selected; }
    // The action the eye of the shown row `row` draws: "shown" (highlighted) for the shift whose
    // details are shown, "view" for the others.
    QString eyeOf(int row) const;
    QWidget* statCards() const { return m_statCards; }
    QWidget* details() const { return m_details; }
    // The value label of the stat card or the details row captioned `caption`.
    QLabel* valueOf(const QString& caption) const;
    // Runs the reload the "Refresh" button runs.
    QCoro::Task<void> loadData();
    // Shows the details of the shown shift at `row` (as its eye button does).
    QCoro::Task<void> selectShift(int row);

private:
    void refresh();
    void applyFilters();
    void showDetails();
    QCoro::Task<void> select(ShiftModel shift);
    QWidget* buildStatCards();
    QWidget* buildDetails();

    AppContext& m_context;
    ShiftProvider& m_shifts;
    QString m_staffQuery;
    QString m_statusFilter = QStringLiteral("All");
    std::optional<ShiftModel> m_selected;
    ShiftSummary m_selectedSummary;
    bool m_hasSummary = false;

    ManagementFrame* m_frame = nullptr;
    ListScaffold* m_list = nullptr;
    TypedTableModel<ShiftModel>* m_model = nullptr;
    QWidget* m_statCards = nullptr;
    QWidget* m_details = nullptr;
    QStackedWidget* m_detailViews = nullptr;
    QWidget* m_noSelection = nullptr;
    QWidget* m_detailCard = nullptr;
    QLabel* m_detailStatus = nullptr;
    QMap<QString, QLabel*> m_values;
};
