#pragma once

#include <QHeaderView>

// The column titles of a report table: each title is followed by its sort arrow, upward or
// downward in the accent colour on the sorted column, a grey up-and-down arrow on the others. A
// click on a title is the table's sort request (`sectionClicked`).
class ReportHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    enum class Arrow { neutral, up, down };

    explicit ReportHeaderView(QWidget* parent = nullptr);

    // `column` (-1: none) is sorted, ascending or not.
    void showSorted(int column, bool ascending);
    Arrow arrow(int column) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_sorted = -1;
    bool m_ascending = true;
};
