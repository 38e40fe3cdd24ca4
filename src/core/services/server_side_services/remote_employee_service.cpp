/*
 * Sends the employee create, update and delete calls through the shared REST client. Creation and
 * update turn an ordered field list into multipart members, add the employee's picture and pass
 * through one sender, which lets only status 200 by and decodes the reply as an object. Deletion
 * uses the same status check but carries no form and answers true without decoding the reply.
 */
#include "core/services/server_side_services/remote_employee_service.h"

#include "core/models/date_text.h"
#include "core/models/number_text.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

#include <QDateTime>

namespace {

// Keeps the order of the input and skips the members for which fieldText gives nothing, so a null
// value leaves no trace in the form: three fields with the second one null become two members.
QList<MultipartField> formFields(const RemoteEmployeeService::Fields& fields)
{
    QList<MultipartField> form;
    for (const RemoteEmployeeService::Field& field : fields) {
        if (const std::optional<QString> text = RemoteEmployeeService::fieldText(field.value))
            form.append({field.name, *text});
    }
    return form;
}

QString employeePath(qint64 id)
{
    return QStringLiteral("/employees/") + QString::number(id);
}

// The employee calls fail with the reply body, so the server's own explanation reaches the log.
QCoro::Task<QJsonObject> sendEmployee(QByteArray method, QString path, RemoteEmployeeService::Fields fields,
                                      QString imageFile, QString token, QString label)
{
    auto sending =
        RestClient::instance().sendForm(method, path, formFields(fields), remote::ownPicture(imageFile), token);
    // The null message makes the failure carry the reply body; passing a text here would replace
    // the server's explanation.
    auto checking = remote::expect(std::move(sending), {200}, QString(), label);
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

} // namespace

std::optional<QString> RemoteEmployeeService::fieldText(const QVariant& value)
{
    // With Qt 6 a variant holding an empty or null QString is not null itself, so such a field is
    // still sent, as an empty member.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Doubles need their own case because QVariant::toString would write 10.0 as "10", without the
    // decimal digit that numbers::toText keeps.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return numbers::toText(value.toDouble());
    case QMetaType::QDateTime:
        return dates::toIso(value.toDateTime());
    // Integers end up here and go in plain decimal, 7 as "7". A type without a text conversion
    // yields an empty text, which is still sent.
    default:
        return value.toString();
    }
}

QCoro::Task<QJsonObject> RemoteEmployeeService::createEmployee(Fields fields, QString imageFile, QString token)
{
    auto sending = sendEmployee("POST", QStringLiteral("/employees"), std::move(fields), std::move(imageFile),
                                std::move(token), QStringLiteral("EMPLOYEE CREATE STATUS: "));
    co_return co_await std::move(sending);
}

QCoro::Task<QJsonObject> RemoteEmployeeService::updateEmployee(Fields fields, qint64 id, QString imageFile,
                                                               QString token)
{
    auto sending = sendEmployee("PUT", employeePath(id), std::move(fields), std::move(imageFile), std::move(token),
                                QStringLiteral("EMPLOYEE UPDATE STATUS: "));
    co_return co_await std::move(sending);
}

QCoro::Task<bool> RemoteEmployeeService::deleteEmployee(qint64 id, QString token)
{
    auto sending = RestClient::instance().send("DELETE", employeePath(id), std::nullopt, token, false);
    auto checking = remote::expect(std::move(sending), {200}, QString(), QStringLiteral("EMPLOYEE DELETE STATUS: "));
    // Awaited only for its failure: a status other than 200 throws here, so the method never
    // answers false.
    co_await std::move(checking);
    co_return true;
}
