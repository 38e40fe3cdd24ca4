/*
 * Stacks an error symbol, a message and a button between two stretches, which keep the group
 * centred in height, and passes a click on the button to the callback it was given.
 */
#include "gui/dashboard_screen/orders/error_retry.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorRetry::ErrorRetry(const QString& message, std::function<void()> onRetry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("errorRetry"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(Scaler::h(12));
    layout->addStretch(1);
    layout->addWidget(iconLabel(QStringLiteral("error_outline"), 48, palette::danger), 0, Qt::AlignHCenter);
    QLabel* text = textLabel(message, 15, QFont::Medium, palette::darkTeal);
    text->setObjectName(QStringLiteral("errorMessage"));
    // QLabel would otherwise guess the format, and a message holding tags would be drawn as rich
    // text.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(QStringLiteral("Retry"));
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFont(Scaler::font(13, QFont::DemiBold));
    retry->setCursor(Qt::PointingHandCursor);
    // The connection owns the callback, moved out of the parameter. It must not be empty: calling
    // an empty std::function throws.
    connect(retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
