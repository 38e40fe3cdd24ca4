#pragma once

#include <QTableView>

class RowTableModel;

// A read-only table of a `RowTableModel` in the look of the global style sheet: bold grey column
// titles, a pale line under each row, no selection. Columns share the width by their relative
// stretch (a column of stretch 0 is as wide as its content) and paint with their own delegates.
// It is exactly as tall as its rows, so a short list on a card scrolls with the page around it
// rather than in a box of its own.
class RowTableView : public QTableView
{
    Q_OBJECT

public:
    explicit RowTableView(RowTableModel* model, QWidget* parent = nullptr);

    // A list that may grow to shop scale stops growing at `rows` rows and scrolls inside: a view
    // as tall as a hundred thousand rows is more than a card can paint. 0 (the default): as tall
    // as every row.
    void setMaximumVisibleRows(int rows);
    int maximumVisibleRows() const { return m_maximumRows; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();
    void fitHeight();

    RowTableModel* m_model = nullptr;
    int m_maximumRows = 0;
};
