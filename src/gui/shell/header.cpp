#include "shell/header.h"

Header::Header(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("header"));
}
