#pragma once

#include "core/providers/pos_provider.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// "Hold Sale": the optional label of a cart put aside. "Hold" answers the text (also empty);
// "Cancel", Esc or a click outside answer none.
class HoldSaleDialog : public DimmedDialog
{
    Q_OBJECT

public:
    explicit HoldSaleDialog(QWidget* parent);
    static QCoro::Task<std::optional<QString>> ask(QWidget* parent);

    QLineEdit* labelField() const { return m_label; }
    QPushButton* holdButton() const { return m_hold; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void barrierClicked() override { reject(); }

private:
    QLineEdit* m_label = nullptr;
    QPushButton* m_hold = nullptr;
    QPushButton* m_cancel = nullptr;
};

// "Held Sales": the held carts, newest first, each with "Resume" and "Delete". It answers what was
// chosen; the order panel carries it out.
class HeldSalesDialog : public DimmedDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        enum class Kind { resume, remove } kind = Kind::resume;
        qint64 id = 0;
    };

    explicit HeldSalesDialog(QWidget* parent);
    // Shows the carts of `carts` once they arrive; answers the choice, or none when closed.
    static QCoro::Task<std::optional<Choice>> ask(QWidget* parent, PosProvider& pos);

    void showCarts(const QList<PosProvider::HeldCart>& carts);
    const std::optional<Choice>& choice() const { return m_choice; }
    QListWidget* list() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    QPushButton* closeButton() const { return m_closeButton; }

    // The row's title: the label, else the customer's name, else "Sale #<id>".
    static QString titleOf(const PosProvider::HeldCart& cart);
    // "<n> items • Rs <total>".
    static QString subtitleOf(const PosProvider::HeldCart& cart);

protected:
    void barrierClicked() override { reject(); }

private:
    void choose(Choice::Kind kind, qint64 id);

    std::optional<Choice> m_choice;
    QStackedWidget* m_views = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_closeButton = nullptr;
};
