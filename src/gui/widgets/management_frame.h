#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// What every management screen stands in: at the left a slot for the side menu (the screen puts
// the shell's menu with its own item selected there), at the right a
// column of the header, bands above the body (alerts), the scrolling body on the light ground and
// a fixed footer. The slots are empty and take no room until filled; each holds at most one
// widget, which it owns. The body scrolls in both directions, so the screen stays usable down to
// 800 x 600.
class ManagementFrame : public QWidget
{
    Q_OBJECT

public:
    explicit ManagementFrame(QWidget* parent = nullptr);

    QWidget* sideMenuSlot() const { return m_sideMenuSlot; }
    QWidget* headerSlot() const { return m_headerSlot; }
    // The widget in a slot, or nullptr.
    QWidget* sideMenu() const;
    QWidget* header() const;
    // Fills a slot (the previous widget goes later); nullptr empties it.
    // A frame filling `screen` (which gets a layout of its own), with the side menu and the header.
    static ManagementFrame* within(QWidget* screen, QWidget* sideMenu, QWidget* header);

    void setSideMenu(QWidget* sideMenu);
    void setHeader(QWidget* header);

    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The body's content (taken over; the previous page goes later). It lies on the screen's light
    // ground rather than the scroll area's white.
    void setPage(QWidget* page);
    QWidget* page() const;
    // A band between the header and the body, and the footer under the body (nullptr removes it).
    void setTopBand(QWidget* band);
    void setFooter(QWidget* footer);
    QWidget* topBand() const { return m_topBand; }
    QWidget* footer() const { return m_footer; }

    // A page's title over its subtitle, with `trailing` (if any) at the right. The labels are
    // named "pageTitle" and "pageSubtitle".
    static QWidget* titleRow(const QString& title, const QString& subtitle, QWidget* trailing = nullptr,
                             double titleSize = 24, double subtitleSize = 13,
                             Qt::Alignment trailingAlignment = Qt::AlignVCenter);

    // Runs `action` once, after the frame was first shown and painted: screens load their data
    // there, so they appear at once with what their holders already hold.
    void onFirstFrame(std::function<void()> action);

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void fillSlot(QWidget* slot, QWidget* content);
    // Puts `replacement` in `band`'s place, right above the body (offset 0) or right under it (1).
    void replaceBand(QWidget*& band, QWidget* replacement, int offsetFromBody);

    QWidget* m_sideMenuSlot = nullptr;
    QWidget* m_headerSlot = nullptr;
    QVBoxLayout* m_column = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_topBand = nullptr;
    QWidget* m_footer = nullptr;
    std::function<void()> m_firstFrame;
    bool m_shown = false;
};
