/*
 * Builds a modal panel that shows one record read-only, and offers a coroutine that opens it and
 * resumes once it has closed. The constructor lays everything out in one pass: picture, title and
 * badges, a divider, the rows as a two-column grid, then the button row. The picture repaints
 * itself when the thumbnail cache reports its file ready, so it need not be loaded before the
 * dialog opens.
 */
#include "gui/widgets/details_dialog.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/thumbnail_cache.h"
#include "gui/widgets/thumbnail_delegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog's picture, painted through the thumbnail cache like the tables' pictures.
class Picture : public QWidget
{
public:
    Picture(QString path, bool round, QString placeholder)
        : m_path(std::move(path)), m_round(round), m_placeholder(std::move(placeholder))
    {
        setObjectName(QStringLiteral("detailsPicture"));
        setFixedSize(Scaler::w(72), Scaler::w(72));
        // The shared cache announces other files too, so only a match with this path repaints.
        // With `this` as context the connection ends with the widget.
        connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, this, [this](const QString& path) {
            if (path == m_path)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ThumbnailDelegate::paintPicture(&painter, rect(), m_path, m_round, m_placeholder, devicePixelRatioF());
    }

private:
    QString m_path;
    bool m_round;
    QString m_placeholder;
};

} // namespace

// The content is moved into the member first, so the body reads `m_content` and not the parameter.
// The panel follows the scale but keeps at least 360 pixels: a scaled width of 300 gives 360.
DetailsDialog::DetailsDialog(QWidget* parent, Content content)
    : DimmedDialog(parent, qMax(360, Scaler::w(480))), m_content(std::move(content)),
      m_close(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("detailsDialog"));
    auto* top = new QHBoxLayout;
    top->setSpacing(Scaler::w(14));
    top->addWidget(new Picture(m_content.picturePath, m_content.roundPicture, m_content.placeholderIcon));
    auto* heading = new QVBoxLayout;
    QLabel* title = textLabel(m_content.title, 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("titleLabel"));
    heading->addWidget(title);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(Scaler::w(6));
    for (const TableBadge& badge : m_content.badges) {
        QLabel* shown = chip(badge.text, 12, palette::white, badge.chip.colour);
        shown->setObjectName(QStringLiteral("detailsBadge"));
        badges->addWidget(shown);
    }
    badges->addStretch(1);
    heading->addLayout(badges);
    top->addLayout(heading, 1);
    panelLayout()->addLayout(top);
    panelLayout()->addWidget(divider());

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(Scaler::w(16));
    grid->setVerticalSpacing(Scaler::h(8));
    for (int row = 0; row < m_content.rows.size(); ++row) {
        const auto& [label, value] = m_content.rows.at(row);
        grid->addWidget(textLabel(label + QLatin1Char(':'), 13, QFont::DemiBold, palette::blueGrey), row, 0,
                        Qt::AlignLeft | Qt::AlignTop);
        QLabel* shown = textLabel(value, 13, QFont::Normal, palette::darkTeal);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(shown, row, 1);
    }
    grid->setColumnStretch(1, 1);
    panelLayout()->addLayout(grid);

    m_close->setObjectName(QStringLiteral("closeButton"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter would then press
    // it.
    m_close->setAutoDefault(false);
    addButtonRow({m_close});
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

// Compares exactly and without the colon the grid adds: "Phone" finds the row shown as "Phone:".
// The first of duplicate labels wins, and an empty result can also mean a row whose value is
// empty.
QString DetailsDialog::valueOf(const QString& label) const
{
    for (const auto& [name, value] : m_content.rows) {
        if (name == label)
            return value;
    }
    return {};
}

QCoro::Task<void> DetailsDialog::present(QWidget* parent, Content content)
{
    QPointer<DetailsDialog> dialog = new DetailsDialog(parent, std::move(content));
    // The dialog deletes itself on closing, so nothing after the await touches it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await AwaitedDialog::open(dialog);
}
