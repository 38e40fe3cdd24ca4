/*
 * Backs a line edit with one completer that runs over either of two models: a string list for
 * plain entries, or rows read on demand from an option source. Setting entries or options swaps
 * the completer's model and then the role it matches on, and the two must change together. A pick
 * comes back through the completer's two `activated` signals: the text one is passed on as
 * `picked` in both modes, while the index one acts only in option mode, to set the title and
 * report the source row.
 */
#include "gui/widgets/autocomplete_field.h"

#include "gui/theme/scaler.h"

#include "gui/theme/palette.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QPainter>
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
    // The inherited version returns the completion role's data, which for an option is title,
    // newline and key. A plain entry reads the same under either role.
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
        // The string list answers only the display and edit roles, so plain entries land here. An
        // option's detail is a valid variant even when it is an empty string, so an option gets
        // the two-line layout either way.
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
        // Room for two lines: a base height of 18 doubles to 36, and the larger of that and the
        // scaled 44 is used.
        return {base.width(), qMax(base.height() * 2, Scaler::h(44))};
    }
};

// The options as rows, each read from the source when matched or shown: setting a long list costs
// nothing, and only the rows on screen make their detail.
class OptionModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setSource(AutocompleteField::OptionSource source)
    {
        // The source is replaced between the two reset calls, so views and the completer drop
        // their old rows and never use an index from one source to read the other.
        beginResetModel();
        m_source = std::move(source);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_source.count);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Keeps the source's functions within 0 to `count` - 1. A source not yet set has a count
        // of 0, so its empty functions are never called.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_source.texts(index.row()).title;
        case kMatchRole: {
            const AutocompleteField::Option option = m_source.texts(index.row());
            // Title "Bolt" with key "M8" gives "Bolt", a newline and "M8": typing "olt" or "m8"
            // finds it, "boltm8" does not.
            return option.title + QLatin1Char('\n') + option.key;
        }
        case kDetailRole:
            return m_source.detail(index.row());
        default:
            return {};
        }
    }

private:
    AutocompleteField::OptionSource m_source;
};

} // namespace

AutocompleteField::AutocompleteField(QWidget* parent)
    : QLineEdit(parent), m_completer(new TitleCompleter(this)), m_model(new QStringListModel(this)),
      m_options(new OptionModel(this))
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
        // Plain entries have no position to report; their text reaches the field through the line
        // edit's own link to the completer.
        if (m_completer->model() != m_options)
            return;
        // The completer hands over an index into its filtered list. If only the third option
        // matches, the pick is row 0 there and row 2 in the source, and row 2 is what callers
        // need.
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
        const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
        // The title, not the text it was found by, whichever way the completer filled the field.
        setText(source.data(Qt::DisplayRole).toString());
        Q_EMIT pickedOption(source.row());
    });
}

void AutocompleteField::setOptions(const QList<Option>& options)
{
    // Each function captures its own (implicitly shared) copy of the list, so the source stays
    // usable after the caller's list is gone.
    setOptions(OptionSource{options.size(), [options](qsizetype position) { return options.at(position); },
                            [options](qsizetype position) { return options.at(position).detail; }});
}

void AutocompleteField::setOptions(OptionSource source)
{
    static_cast<OptionModel*>(m_options)->setSource(std::move(source));
    // The completer deletes a replaced model only when it is that model's parent. Both models
    // belong to the field, so switching back and forth is possible.
    m_completer->setModel(m_options);
    m_completer->setCompletionRole(kMatchRole);
}

void AutocompleteField::setEntries(const QStringList& entries)
{
    m_model->setStringList(entries);
    m_completer->setModel(m_model);
    // Back from the match role, which the string list does not answer; left as it was, no entry
    // would be found.
    m_completer->setCompletionRole(Qt::EditRole);
}

QStringList AutocompleteField::entries() const
{
    // Still the last plain entries while options are in use, since `setOptions` leaves this model
    // alone.
    return m_model->stringList();
}
