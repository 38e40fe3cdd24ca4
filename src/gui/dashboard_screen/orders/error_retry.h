#pragma once

#include <QWidget>

#include <functional>

// A load failure in the middle of a page: a red error symbol, the message and a "Retry" button
// ("retryButton") that runs `onRetry`.
class ErrorRetry : public QWidget
{
    Q_OBJECT

public:
    ErrorRetry(const QString& message, std::function<void()> onRetry, QWidget* parent = nullptr);
};
