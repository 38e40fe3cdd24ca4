#pragma once

#include <QPushButton>

class Spinner;

// A push button that, while busy, shows a small white progress ring in place of its label. Being
// busy does not disable it; callers disable it as their rule says.
class BusyButton : public QPushButton
{
    Q_OBJECT

public:
    explicit BusyButton(const QString& text, QWidget* parent = nullptr);

    // The label as given (the button's text doubles an ampersand so that it shows as one).
    QString label() const { return m_label; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QString m_label;
    bool m_busy = false;
    Spinner* m_spinner = nullptr;
};
