/*
 * Decodes the stored body afresh on each call; a body that is not JSON reads as an empty object or
 * array, so isJson() is what tells a broken body from an empty one.
 */
#include "api_reply.h"

#include <QJsonDocument>

QJsonObject ApiReply::object() const
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

QJsonArray ApiReply::array() const
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).array();
}

bool ApiReply::isJson() const
{
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    return error.error == QJsonParseError::NoError;
}

void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

// A scalar cannot be the top of a QJsonDocument, so the value is wrapped in an array: true prints
// as [true].
void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonObject& value, std::ostream* out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonArray& value, std::ostream* out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}
