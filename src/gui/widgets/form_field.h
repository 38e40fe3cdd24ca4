#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A form's field with its caption above, an optional hint under it and an error line that shows
// only while there is an error. The caption follows the forms' rule for the required mark: a
// caption given with a "*" shows without its stars, trimmed, followed by a bold red " *"; one
// without shows as given.
class FormField : public QWidget
{
    Q_OBJECT

public:
    FormField(const QString& caption, QWidget* input, const QString& hint = {}, QWidget* parent = nullptr);

    QWidget* input() const { return m_input; }
    QLabel* captionLabel() const { return m_caption; }
    QLabel* hintLabel() const { return m_hint; }
    QLabel* errorLabel() const { return m_error; }

    // Shows `error` under the field; an empty text hides the line.
    void setError(const QString& error);
    QString error() const;

    // The caption without its marks and whether it carries the required mark.
    static QString plainCaption(const QString& caption);
    static bool isRequired(const QString& caption);
    // The caption as rich text, with the mark when required.
    static QString captionHtml(const QString& caption);

private:
    QWidget* m_input;
    QLabel* m_caption;
    QLabel* m_hint;
    QLabel* m_error;
};
