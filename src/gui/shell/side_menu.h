#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class UserProvider;

// The navigation column at the left of every management screen. `selectedItem` is the label of the
// entry that the screen highlights, compared exactly; the report screens pass their own titles,
// which highlight "Reports", and a label that names no entry highlights nothing.
//
// An entry opens its screen in place of the current one when the signed-in user may view the
// module behind it, and otherwise shows a warning toast. "Mobile Load" needs no right, "Logout"
// signs out and returns to the login screen. After its first frame the menu scrolls the
// highlighted entry to the middle of its list.
class SideMenu : public QWidget
{
    Q_OBJECT

public:
    // `users` decides which entries open and signs out from "Logout"; it outlives the menu.
    SideMenu(const QString& selectedItem, UserProvider& users, QWidget* parent = nullptr);

    QString selectedItem() const { return m_selectedItem; }

    // The labels of every row that can be tapped, top to bottom: the group title "Products" and
    // its two sub-entries included, "Logout" last.
    QStringList entryLabels() const;
    // The section titles as shown (upper case), top to bottom.
    QStringList sectionTitles() const;
    // The row of an entry (or of the group "Products"), none for an unknown label.
    QPushButton* entry(const QString& label) const;
    bool isHighlighted(const QString& label) const;
    // Whether the group "Products" shows its two sub-entries.
    bool isProductsExpanded() const;

    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The row brought into view after the first frame: the highlighted entry, or the group when it
    // is highlighted; none when nothing is highlighted.
    QWidget* highlightedRow() const { return m_highlightedRow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row
    {
        QString label;
        QPushButton* button = nullptr;
        QLabel* icon = nullptr; // none for sub-entries
        QLabel* text = nullptr;
        QLabel* arrow = nullptr; // the group only
        QString iconName;
        bool highlighted = false;
        bool subEntry = false;
    };

    void buildSectionHeader(const QString& title);
    QPushButton* buildMenuItem(const QString& iconName, bool highlighted, const QString& label,
                               std::function<void()> onTap);
    void buildExpandableMenuItem(bool highlighted);
    QPushButton* buildSubMenuItem(bool highlighted, const QString& label, std::function<void()> onTap);
    Row& addRow(const QString& label, bool highlighted, bool subEntry);

    // The catalogue screen of `route`, in place of the current one, when the user may view it.
    void open(const QString& route);
    QCoro::Task<void> logout();
    void setProductsExpanded(bool expanded);
    void bringHighlightIntoView();
    void rescale();
    void paintRow(const Row& row);

    QString m_selectedItem;
    UserProvider& m_users;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_logoBox = nullptr;
    QWidget* m_logo = nullptr;
    QWidget* m_productsChildren = nullptr;
    bool m_productsExpanded = false;
    QList<Row> m_rows;
    QList<QLabel*> m_sectionHeaders;
    QPointer<QWidget> m_highlightedRow;
    bool m_shown = false;
    bool m_signingOut = false;
};
