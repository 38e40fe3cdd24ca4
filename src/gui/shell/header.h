#pragma once

#include <QWidget>

// The top bar of every management screen.
class Header : public QWidget
{
    Q_OBJECT

public:
    explicit Header(QWidget* parent = nullptr);
};
