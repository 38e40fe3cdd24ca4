#include "gui/widgets/autocomplete_field.h"

#include "gui/theme/scaler.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>

AutocompleteField::AutocompleteField(QWidget* parent)
    : QLineEdit(parent), m_completer(new QCompleter(this)), m_model(new QStringListModel(this))
{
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
}

void AutocompleteField::setEntries(const QStringList& entries)
{
    m_model->setStringList(entries);
}

QStringList AutocompleteField::entries() const
{
    return m_model->stringList();
}
