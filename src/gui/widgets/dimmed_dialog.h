#pragma once

#include <QDialog>
#include <QList>
#include <QStyle>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A modal dialog drawn over the application window: a dim barrier covers the whole window and the
// content sits on a centred white panel. A click on the barrier (outside the panel) calls
// barrierClicked(), so each dialog decides whether that closes it.
class DimmedDialog : public QDialog
{
    Q_OBJECT

public:
    DimmedDialog(QWidget* parent, int panelWidth);

    QFrame* panel() const { return m_panel; }
    QVBoxLayout* panelLayout() const { return m_panelLayout; }

protected:
    virtual void barrierClicked() {}

    // A form's title row on the panel: `titles` at the left and a "×" at the right (named
    // "closeButton") that closes the dialog without an answer at any time.
    QPushButton* addClosingTitleRow(QWidget* titles);
    // A body under the rows added so far that scrolls when the window is too short; the widget to
    // lay the form out on.
    QWidget* addScrollingBody();

    // A label on the panel showing the style's `icon` at `size` pixels.
    QLabel* standardIcon(QStyle::StandardPixmap icon, int size, const QString& name) const;
    // A heading row: a small standard icon, then the bold title "titleLabel", then space to the right.
    // The dialog's buttons at the right of a row under the panel's content.
    void addButtonRow(const QList<QWidget*>& buttons);
    QHBoxLayout* iconTitleRow(QStyle::StandardPixmap icon, const QString& iconName, const QString& title) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void coverWindow();

    QFrame* m_panel;
    QVBoxLayout* m_panelLayout;
};
