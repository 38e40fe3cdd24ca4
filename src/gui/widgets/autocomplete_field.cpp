#include "gui/widgets/autocomplete_field.h"

#include "gui/theme/scaler.h"

#include "gui/theme/palette.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace {

// Matched text of an option: its title and its key, apart so a match never spans the two.
constexpr int kMatchRole = Qt::UserRole + 1;
constexpr int kDetailRole = Qt::UserRole + 2;

// Puts an option's title in the field, not the text it is matched by.
class TitleCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;
    QString pathFromIndex(const QModelIndex& index) const override { return index.data(Qt::DisplayRole).toString(); }
};

// The title in bold over the detail, small and grey; a plain entry is one line.
class TwoLineOption : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant detail = index.data(kDetailRole);
        if (!detail.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, index);
        const QRect box = option.rect.adjusted(Scaler::w(8), Scaler::h(4), -Scaler::w(8), -Scaler::h(4));
        const QFont bold = Scaler::font(13, QFont::Bold);
        const QFont small = Scaler::font(11);
        painter->save();
        painter->setFont(bold);
        painter->setPen(QColor(palette::darkTeal));
        painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        painter->setFont(small);
        painter->setPen(QColor(palette::blueGrey));
        painter->drawText(box, Qt::AlignLeft | Qt::AlignBottom, detail.toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(kDetailRole).isValid())
            return base;
        return {base.width(), qMax(base.height() * 2, Scaler::h(44))};
    }
};

} // namespace

AutocompleteField::AutocompleteField(QWidget* parent)
    : QLineEdit(parent), m_completer(new TitleCompleter(this)), m_model(new QStringListModel(this)),
      m_options(new QStandardItemModel(this))
{
    m_completer->popup()->setItemDelegate(new TwoLineOption(m_completer->popup()));
    m_completer->setModel(m_model);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    Scaler::onRescale(this, [this] {
        m_completer->popup()->setFixedWidth(Scaler::w(300));
        m_completer->popup()->setMaximumHeight(Scaler::h(200));
    });
    setCompleter(m_completer);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &AutocompleteField::picked);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        if (m_completer->model() != m_options)
            return;
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
        const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
        // The title, not the text it was found by, whichever way the completer filled the field.
        setText(source.data(Qt::DisplayRole).toString());
        Q_EMIT pickedOption(source.row());
    });
}

void AutocompleteField::setOptions(const QList<Option>& options)
{
    m_options->clear();
    for (const Option& option : options) {
        auto* item = new QStandardItem(option.title);
        item->setData(option.title + QLatin1Char('\n') + option.key, kMatchRole);
        item->setData(option.detail, kDetailRole);
        m_options->appendRow(item);
    }
    m_completer->setModel(m_options);
    m_completer->setCompletionRole(kMatchRole);
}

void AutocompleteField::setEntries(const QStringList& entries)
{
    m_model->setStringList(entries);
    m_completer->setModel(m_model);
    m_completer->setCompletionRole(Qt::EditRole);
}

QStringList AutocompleteField::entries() const
{
    return m_model->stringList();
}
