#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

// The employee calls of the vendor's service. The form is given as an ordered list of members, because
// the server reads the fields in the order the employee state holder lists them.
class RemoteEmployeeService
{
public:
    // One member of the employee's server form. A null value (an invalid QVariant or nullptr) is not
    // sent; a text goes as it is, a boolean as "true" or "false", a number in decimal.
    struct Field
    {
        QString name;
        QVariant value;
    };
    using Fields = QList<Field>;

    // POST /employees as a multipart form; `imageFile` is attached only when it names a picture of this
    // installation. Answers the reply object (callers read "id"); any status but 200 fails with the
    // reply body as the message.
    static QCoro::Task<QJsonObject> createEmployee(Fields fields, QString imageFile, QString token);
    // PUT /employees/{id}, the same form; answers the reply object.
    static QCoro::Task<QJsonObject> updateEmployee(Fields fields, qint64 id, QString imageFile, QString token);
    // DELETE /employees/{id}; true on 200, otherwise fails with the reply body.
    static QCoro::Task<bool> deleteEmployee(qint64 id, QString token);

    // The text a member travels as; none for a null value.
    static std::optional<QString> fieldText(const QVariant& value);
};
