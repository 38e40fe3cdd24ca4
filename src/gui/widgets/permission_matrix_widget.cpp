/*
 * Shows a permission matrix as a grid of check boxes and writes ticks back into it. `m_matrix` is
 * the one source of truth: a toggled box changes the matrix, `showMatrix` then sets the boxes from
 * it, and `changed` is emitted. `setMatrix` and `setGrantable` redraw the same way but emit
 * nothing.
 */
#include "gui/widgets/permission_matrix_widget.h"

#include "core/models/permission_modules.h"
#include "gui/theme/palette.h"
#include "gui/widgets/labels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

PermissionMatrixWidget::PermissionMatrixWidget(Captions captions, bool allColumn, QWidget* parent)
    : QWidget(parent), m_allColumn(allColumn)
{
    setObjectName(QStringLiteral("permissionMatrix"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    QStringList titles = {QStringLiteral("Module"), QStringLiteral("View"), QStringLiteral("Add"),
                          QStringLiteral("Edit"), QStringLiteral("Delete")};
    if (allColumn)
        titles << QStringLiteral("All");
    for (int column = 0; column < titles.size(); ++column) {
        QLabel* title = textLabel(titles.at(column), 13, QFont::DemiBold, palette::blueGrey);
        grid->addWidget(title, 0, column, column == 0 ? Qt::AlignLeft : Qt::AlignCenter);
        grid->setColumnStretch(column, column == 0 ? 2 : 1);
    }
    const QStringList modules = permissionModules::all();
    QStringList actions = PermissionMatrix::actions();
    // "all" has to come last: `showMatrix` finds its box at the index just after the real actions.
    if (allColumn)
        actions << QStringLiteral("all");
    for (int row = 0; row < modules.size(); ++row) {
        const QString module = modules.at(row);
        grid->addWidget(textLabel(caption(module, captions), 13, QFont::Normal, palette::blueGrey), row + 1, 0);
        QList<QCheckBox*> boxes;
        for (int column = 0; column < actions.size(); ++column) {
            const QString action = actions.at(column);
            auto* box = new QCheckBox;
            // `box` finds the check box by this name, for example "low_stocks_view" for module
            // "low_stocks" and action "view".
            box->setObjectName(module + QLatin1Char('_') + action);
            grid->addWidget(box, row + 1, column + 1, Qt::AlignCenter);
            connect(box, &QCheckBox::toggled, this, [this, module, action](bool on) {
                // `setChecked` during a redraw also fires `toggled`; without this test a
                // half-finished redraw would write back into the matrix and start another.
                if (m_showing)
                    return;
                if (action == QLatin1String("all")) {
                    // "all" is not stored as a right of its own but spelled out into the single
                    // actions.
                    for (const QString& each : PermissionMatrix::actions())
                        m_matrix.set(module, each, on);
                } else {
                    m_matrix.set(module, action, on);
                }
                // Brings the rest of the row into line: ticking the last open action ticks "All",
                // and clearing one action clears it.
                showMatrix();
                Q_EMIT changed();
            });
            boxes << box;
        }
        m_boxes << boxes;
    }
    showMatrix();
}

void PermissionMatrixWidget::setMatrix(const PermissionMatrix& matrix)
{
    m_matrix = matrix;
    showMatrix();
}

void PermissionMatrixWidget::setGrantable(std::function<bool(const QString&, const QString&)> grantable)
{
    m_grantable = std::move(grantable);
    showMatrix();
}

QCheckBox* PermissionMatrixWidget::box(const QString& module, const QString& action) const
{
    // Gives nullptr for an unknown pair, and for "all" when the widget was built without that
    // column.
    return findChild<QCheckBox*>(module + QLatin1Char('_') + action);
}

QString PermissionMatrixWidget::caption(const QString& module, Captions captions)
{
    if (module.isEmpty())
        return module;
    if (captions == Captions::firstLetter)
        return module.at(0).toUpper() + module.mid(1);
    QStringList parts = module.split(QLatin1Char('_'));
    for (QString& part : parts) {
        // Two underscores in a row give an empty part, which has no first letter to change.
        if (!part.isEmpty())
            part[0] = part.at(0).toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

void PermissionMatrixWidget::showMatrix()
{
    m_showing = true;
    const QStringList modules = permissionModules::all();
    const QStringList& actions = PermissionMatrix::actions();
    // Rows and columns of `m_boxes` follow the order of the same two lists the constructor walked,
    // so these indexes match.
    for (int row = 0; row < modules.size(); ++row) {
        const QString& module = modules.at(row);
        bool every = true;
        bool everyGrantable = true;
        for (int column = 0; column < actions.size(); ++column) {
            const bool on = m_matrix.grants(module, actions.at(column));
            const bool grantable = !m_grantable || m_grantable(module, actions.at(column));
            QCheckBox* box = m_boxes.at(row).at(column);
            box->setChecked(on);
            // Clearing a box that is not grantable leads to a redraw with `on` false, which
            // disables it at once, so it cannot be ticked again.
            box->setEnabled(on || grantable);
            every = every && on;
            everyGrantable = everyGrantable && (on || grantable);
        }
        if (m_allColumn) {
            QCheckBox* all = m_boxes.at(row).at(actions.size());
            all->setChecked(every);
            // If "view" is ticked and "delete" is neither ticked nor grantable, "All" is disabled,
            // so it cannot hand out "delete". A fully ticked row keeps it enabled for clearing.
            all->setEnabled(everyGrantable);
        }
    }
    m_showing = false;
}
