/*
 * Stacks a caption, the input, a hint and an error line in one column. The caption helpers build
 * on each other: `isRequired()` looks for a star, `plainCaption()` strips it, and `captionHtml()`
 * escapes the rest and appends the mark. The error label's text is itself the error state, so
 * `error()` is empty when none is set.
 */
#include "gui/widgets/form_field.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QLabel>
#include <QVBoxLayout>

FormField::FormField(const QString& caption, QWidget* input, const QString& hint, QWidget* parent)
    : QWidget(parent), m_input(input), m_caption(textLabel({}, 13, QFont::DemiBold, palette::darkTeal)),
      m_hint(textLabel(hint, 11, QFont::Normal, palette::greyText)),
      m_error(textLabel({}, 11, QFont::Normal, palette::danger))
{
    m_caption->setObjectName(QStringLiteral("fieldCaption"));
    // `textLabel()` makes plain text labels; without this switch the mark's markup would show
    // literally.
    m_caption->setTextFormat(Qt::RichText);
    m_caption->setText(captionHtml(caption));
    m_hint->setObjectName(QStringLiteral("fieldHint"));
    m_hint->setWordWrap(true);
    m_hint->setVisible(!hint.isEmpty());
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Scaler::h(6));
    column->addWidget(m_caption);
    if (m_input)
        column->addWidget(m_input);
    column->addWidget(m_hint);
    column->addWidget(m_error);
}

void FormField::setError(const QString& error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QString FormField::error() const
{
    return m_error->text();
}

QString FormField::plainCaption(const QString& caption)
{
    if (!isRequired(caption))
        return caption;
    QString plain = caption;
    plain.remove(QLatin1Char('*'));
    return plain.trimmed();
}

bool FormField::isRequired(const QString& caption)
{
    return caption.contains(QLatin1Char('*'));
}

// "Name *" becomes "Name" plus the coloured mark. `arg()` applies to the mark's literal alone, so
// a "%1" inside a caption stays as it is.
QString FormField::captionHtml(const QString& caption)
{
    const QString text = plainCaption(caption).toHtmlEscaped();
    if (!isRequired(caption))
        return text;
    return text + QStringLiteral("<b style=\"color:%1\"> *</b>").arg(palette::css(palette::danger));
}
