// The list scaffold's optional parts (a section heading, no search field, bands between the title and
// the card, the footer's words) and a held table over a holder's filter positions.
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/held_table_model.h"
#include "gui/widgets/list_scaffold.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct ShelfItem
{
    QString name;
    int count = 0;
};

// Gathers the labels at any depth below the root. Hidden ones are included, because findChildren
// does not look at visibility.
QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

TEST(HeldTableModel, ShowsTheRowsAtTheHoldersPositionsWithoutACopy)
{
    QList<ShelfItem> all = {{"Tea", 3}, {"Milk", 0}, {"Rice", 10}, {"Sugar", 5}};
    // Row 0 is the item at position 3 and row 1 the item at position 0, so this list decides both
    // which items are shown and in what order.
    QList<qsizetype> positions = {3, 0};
    // The return types are spelled out because a lambda without them would return a copy of the
    // list, and the model could not follow the holder's own data.
    HeldTableModel<ShelfItem> model(
        [&]() -> const QList<ShelfItem>& { return all; }, [&]() -> const QList<qsizetype>& { return positions; },
        {{QStringLiteral("Name"), [](const ShelfItem& item, int) -> QVariant { return item.name; }}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "Sugar");
    EXPECT_EQ(model.rowAt(1).name, "Tea");
    // rows() gives the holder's whole list of four, while rowCount() counts only the two
    // positions.
    EXPECT_EQ(model.rows().size(), 4);

    positions = {2};
    all[2].name = QStringLiteral("Brown Rice");
    // The holder's lists are plain data that tell the model nothing when they change, so reload()
    // has to follow each change.
    model.reload();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "Brown Rice");
}

TEST(CellDelegate, AColourGivenAsTheDetailColoursTheText)
{
    QList<ShelfItem> all = {{"Milk", 0}};
    TableColumn<ShelfItem> count{QStringLiteral("Qty"),
                                 [](const ShelfItem& item, int) -> QVariant { return item.count; }};
    // The detail is a colour here and not a text, and the delegate is expected to use it in place
    // of its own dark teal.
    count.detail = [](const ShelfItem&) -> QVariant { return QColor(palette::danger); };
    HeldTableModel<ShelfItem> model([&]() -> const QList<ShelfItem>& { return all; }, {count});
    // The large size and heavy weight give strokes wide enough to hold pixels of the pure colour.
    // The exact comparison below needs them, because smoothed edges blend with the white
    // background.
    CellDelegate delegate({.size = 40, .weight = QFont::Black, .colour = palette::darkTeal});

    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter lives in an inner block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        delegate.paint(&painter, option, model.index(0, 0));
    }
    bool red = false;
    bool teal = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red = red || pixel == QColor(palette::danger);
            teal = teal || pixel == QColor(palette::darkTeal);
        }
    }
    EXPECT_TRUE(red);
    EXPECT_FALSE(teal);
}

TEST(ListScaffold, TakesASectionHeadingBandsAndTheFootersWordsAndCanGoWithoutSearch)
{
    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Shelf");
    // With an empty hint the search field still exists, so searchField() can be used, but it is
    // not visible.
    setup.searchHint.clear();
    setup.sectionTitle = QStringLiteral("On the shelf");
    setup.rowsPerPageText = QStringLiteral("Rows Per Page");
    setup.entriesText = QStringLiteral("Entries");
    ListScaffold scaffold(setup);
    auto* first = new QLabel(QStringLiteral("first band"));
    auto* second = new QLabel(QStringLiteral("second band"));
    scaffold.addBand(first);
    scaffold.addBand(second);
    scaffold.resize(900, 600);
    scaffold.show();

    EXPECT_FALSE(scaffold.searchField()->isVisible());
    EXPECT_EQ(scaffold.findChild<QLabel*>("sectionTitle")->text(), "On the shelf");
    const QStringList texts = labelTexts(&scaffold);
    EXPECT_TRUE(texts.contains("Rows Per Page"));
    EXPECT_TRUE(texts.contains("Entries"));
    EXPECT_FALSE(texts.contains("Row Per Page"));
    // Bands lie between the title row and the card, in the order added.
    const QLabel* title = scaffold.findChild<QLabel*>("pageTitle");
    // The title and the section heading may sit inside nested widgets, so their tops are mapped
    // into the scaffold's coordinates before they are compared with the bands.
    EXPECT_LT(title->mapTo(&scaffold, QPoint()).y(), first->y());
    EXPECT_LT(first->y(), second->y());
    EXPECT_LT(second->y(), scaffold.findChild<QLabel*>("sectionTitle")->mapTo(&scaffold, QPoint()).y());

    // The defaults: a search field and the products list's footer words.
    ListScaffold plain({.title = QStringLiteral("Plain")});
    plain.show();
    EXPECT_TRUE(plain.searchField()->isVisible());
    // Without a section title the label is not created at all, unlike the search field, which is
    // only hidden.
    EXPECT_EQ(plain.findChild<QLabel*>("sectionTitle"), nullptr);
    EXPECT_TRUE(labelTexts(&plain).contains("Row Per Page"));
    EXPECT_FALSE(labelTexts(&plain).contains("Entries"));
}
