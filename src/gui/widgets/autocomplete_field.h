#pragma once

#include <QLineEdit>
#include <QStringList>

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

    void setEntries(const QStringList& entries);
    QStringList entries() const;
    QCompleter* completer() const { return m_completer; }

Q_SIGNALS:
    void picked(const QString& entry);

private:
    QCompleter* m_completer;
    QStringListModel* m_model;
};
