#pragma once

#include <QLineEdit>
#include <QStringList>

#include <functional>

class QAbstractListModel;
class QCompleter;
class QStringListModel;

// A text field that proposes the known entries containing what is typed, whatever the case, in a
// pop-up 300 by 200 design units. What is typed stays the field's text whether or not an entry is
// picked; `picked` tells when one is.
class AutocompleteField : public QLineEdit
{
    Q_OBJECT

public:
    explicit AutocompleteField(QWidget* parent = nullptr);

    // An option that matches on a second text as well (a name or an e-mail, a name or a SKU) and
    // shows two lines: the title in bold and the detail beneath it, small and grey.
    struct Option
    {
        QString title;
        QString detail;
        QString key; // the second text an entry is found by
    };

    // Options read when they are matched or shown, for lists too long to copy into the field: the
    // options are the positions 0 to `count` - 1; `texts` gives an option's title and key (its
    // detail may stay empty) and is asked while matching, `detail` only for the options on screen.
    struct OptionSource
    {
        qsizetype count = 0;
        std::function<Option(qsizetype)> texts;
        std::function<QString(qsizetype)> detail;
    };

    void setEntries(const QStringList& entries);
    QStringList entries() const;
    // Options in place of plain entries; a pick puts the title in the field and tells its position.
    void setOptions(const QList<Option>& options);
    void setOptions(OptionSource source);
    QCompleter* completer() const { return m_completer; }

Q_SIGNALS:
    void picked(const QString& entry);
    // The position in `setOptions`' list of the option picked.
    void pickedOption(int position);

private:
    QCompleter* m_completer;
    QStringListModel* m_model;
    // The options' model: reads them from the source given, one option at a time.
    QAbstractListModel* m_options;
};
