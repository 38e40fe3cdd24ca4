/*
 * Serves one record family over HTTP, with the family object supplying what differs between
 * families: key, label, normalise rule, image keys and reference. Each route authenticates first,
 * then runs the wire check, and returns at once when either declines. After that it works in the
 * store under the caller's ownerId. Writes pass their input through normalise before anything is
 * saved, so a refusal leaves store and uploads untouched. Pictures are saved apart from the
 * records, which hold just the path that save() returned.
 */
#include "crud_handler.h"

#include "form_reader.h"
#include "http_json.h"
#include "record_family.h"
#include "record_store.h"
#include "request_authenticator.h"
#include "service_context.h"
#include "upload_store.h"
#include "wire_check.h"

#include <httplib.h>

namespace {

// The id in the path; nothing for one too large to be any record's.
std::optional<qint64> pathId(const httplib::Request& request)
{
    // The route pattern lets only digits through, so the conversion can fail just by overflow:
    // 9223372036854775807 is read, 9223372036854775808 clears ok and ends as a 404 in the callers.
    bool ok = false;
    const qint64 id = QString::fromStdString(request.matches[1].str()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QJsonObject recordReply(const QString& message, const QJsonObject& record)
{
    return QJsonObject{{"success", true}, {"message", message}, {"id", record.value("id")}, {"data", record}};
}

} // namespace

// Both arguments are kept as references, not copied, so the context and the family must outlive
// the handler.
CrudHandler::CrudHandler(const ServiceContext& context, const RecordFamily& family)
    : m_context(context), m_family(family)
{
}

// The lambdas capture this, so the handler must neither move nor be destroyed while the server can
// still dispatch requests.
void CrudHandler::install(httplib::Server& server)
{
    const std::string base = "/api/v1/" + m_family.key.toStdString();
    // The digits form capture group 1, which pathId reads as matches[1]; another group placed
    // before it would break that. The pattern must match the whole path, so "/12x" reaches no
    // handler here.
    const std::string one = base + R"(/(\d+))";
    server.Get(base, [this](const auto& request, auto& response) { list(request, response); });
    server.Get(one, [this](const auto& request, auto& response) { read(request, response); });
    server.Post(base, [this](const auto& request, auto& response) { create(request, response); });
    server.Put(one, [this](const auto& request, auto& response) { update(request, response); });
    server.Delete(one, [this](const auto& request, auto& response) { remove(request, response); });
    // Without a bulk key there is no member to read the list from, so the route is not registered
    // at all.
    if (!m_family.bulkKey.isEmpty())
        server.Post(base + "/bulk", [this](const auto& request, auto& response) { createBulk(request, response); });
}

void CrudHandler::list(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    QJsonArray out;
    // A tenant without records gets an empty array with status 200, not a 404.
    for (const StoredRecord& record : m_context.records->list(caller->ownerId, m_family.key))
        out.append(m_family.present(record));
    HttpJson::send(response, 200, out);
}

void CrudHandler::read(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto id = pathId(request);
    // An id that did not parse skips the lookup and shares the 404 branch with an id that finds
    // nothing.
    const auto record = id ? m_context.records->find(caller->ownerId, m_family.key, *id) : std::nullopt;
    if (!record)
        return notFound(response);
    HttpJson::send(response, 200, m_family.present(*record));
}

void CrudHandler::create(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    QString error;
    const auto input = FormReader::read(request, &error);
    if (!input)
        return HttpJson::fail(response, 400, error);
    QJsonObject fields = input->fields;
    // The flag is true for new records, here and in createBulk, and false in update. This step
    // comes before checkReference, which expects the reference as a JSON number.
    if (auto refusal = m_family.normalise(fields, true))
        return HttpJson::fail(response, 422, *refusal);
    if (auto refusal = checkReference(*caller, fields))
        return HttpJson::fail(response, 422, *refusal);

    // The picture is saved after the last refusal, so a rejected request leaves no file behind.
    // One saved path goes under every image key, so a family with two keys stores the same text
    // twice. A file sent to a family without image keys is ignored.
    if (input->image && !m_family.imageKeys.isEmpty()) {
        const QString path = m_context.uploads->save(*input->image);
        for (const QString& key : m_family.imageKeys)
            fields.insert(key, path);
    }
    // The store hands back a record in both cases, and created tells whether it is new. A repeated
    // create therefore still answers 200 with a record and its id, and only the message differs.
    const auto [record, created] =
        m_context.records->createUnlessHeld(caller->ownerId, caller->userId, m_family.key, fields, m_family.uniqueKey);
    const QString message = m_family.label + (created ? QStringLiteral(" created") : QStringLiteral(" already stored"));
    HttpJson::send(response, 200, createdReply(message, record));
}

QJsonObject CrudHandler::createdReply(const QString& message, const StoredRecord& record) const
{
    // The service answers a sale with its outcome alone; the strict mode answers as it does.
    if (m_context.strict && m_family.answersSuccessOnly)
        return QJsonObject{{"success", true}, {"message", message}};
    return recordReply(message, m_family.present(record));
}

void CrudHandler::update(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto id = pathId(request);
    // The lookup comes before the body is read, so an unknown id answers 404 even when the body is
    // malformed. The copy found here also keeps the old picture path, needed after the record has
    // changed.
    const auto existing = id ? m_context.records->find(caller->ownerId, m_family.key, *id) : std::nullopt;
    if (!existing)
        return notFound(response);
    QString error;
    const auto input = FormReader::read(request, &error);
    if (!input)
        return HttpJson::fail(response, 400, error);
    QJsonObject changes = input->fields;
    if (auto refusal = m_family.normalise(changes, false))
        return HttpJson::fail(response, 422, *refusal);
    if (auto refusal = checkReference(*caller, changes))
        return HttpJson::fail(response, 422, *refusal);

    // Without a new picture the stored one stays: a form that sends no file does not mean "remove it".
    QString newImage;
    // The file has to be saved before the record is updated, because the changes must carry its
    // path.
    if (input->image && !m_family.imageKeys.isEmpty()) {
        newImage = m_context.uploads->save(*input->image);
        for (const QString& key : m_family.imageKeys)
            changes.insert(key, newImage);
    }
    const auto updated = m_context.records->update(caller->ownerId, m_family.key, *id, changes);
    // The record can vanish between find and update, for instance through a concurrent delete. The
    // picture just saved would then belong to no record, so it is discarded. newImage is empty
    // here when no picture came, so discard must accept an empty path.
    if (!updated) {
        m_context.uploads->discard(newImage);
        return notFound(response);
    }
    // The old picture goes only after the update has succeeded, so a failed update leaves the
    // stored record with its file. The first key is enough, because create and update write one
    // path under all keys. A non-empty newImage implies that imageKeys is not empty, so first()
    // has an element.
    if (!newImage.isEmpty())
        m_context.uploads->discard(existing->data.value(m_family.imageKeys.first()).toString());
    HttpJson::send(response, 200, recordReply(m_family.label + QStringLiteral(" updated"), m_family.present(*updated)));
}

void CrudHandler::remove(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto id = pathId(request);
    // The store returns the record it removed, which is the last place to learn the picture's path
    // once the row is gone. A result here also implies that id holds a value, so the reply below
    // can dereference it.
    const auto removed = id ? m_context.records->remove(caller->ownerId, m_family.key, *id) : std::nullopt;
    if (!removed)
        return notFound(response);
    if (!m_family.imageKeys.isEmpty())
        m_context.uploads->discard(removed->data.value(m_family.imageKeys.first()).toString());
    HttpJson::send(
        response, 200,
        QJsonObject{{"success", true}, {"message", m_family.label + QStringLiteral(" deleted")}, {"id", *id}});
}

void CrudHandler::createBulk(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    // On failure objectBody has already written the 400 reply, so this method just returns.
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;
    const QJsonValue list = body->value(m_family.bulkKey);
    // A missing member reads as undefined, which is no array, and gets the same 422 as a wrong
    // type. An empty list passes.
    if (!list.isArray())
        return HttpJson::fail(response, 422, QStringLiteral("The field \"%1\" must be a list").arg(m_family.bulkKey));

    // All or nothing: one refused element refuses the request, so the ids answered always pair with the request.
    std::vector<QJsonObject> records;
    const QJsonArray elements = list.toArray();
    // Messages count from 1, so a fault in elements[0] is reported as "Element 1".
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements[i].isObject())
            return HttpJson::fail(response, 422, QStringLiteral("Element %1 is not an object").arg(i + 1));
        QJsonObject fields = elements[i].toObject();
        // The number is filled in first because it cannot contain a % marker; the refusal text
        // could, and a later arg() call would then replace inside it.
        if (auto refusal = m_family.normalise(fields, true))
            return HttpJson::fail(response, 422, QStringLiteral("Element %1: %2").arg(i + 1).arg(*refusal));
        records.push_back(fields);
    }
    QJsonArray ids;
    // Nothing is written until the loop above has accepted every element.
    for (qint64 id : m_context.records->createMany(caller->ownerId, caller->userId, m_family.key, records))
        ids.append(id);
    HttpJson::send(response, 201,
                   QJsonObject{{"success", true},
                               {"message", QStringLiteral("%1 records created").arg(ids.size())},
                               {"ids", ids}});
}

// Nothing means the reference is acceptable; a text is the refusal to send.
std::optional<QString> CrudHandler::checkReference(const Caller& caller, const QJsonObject& fields) const
{
    if (!m_family.reference)
        return std::nullopt;
    const QJsonValue value = fields.value(m_family.reference->field);
    // An update that leaves the reference out passes, and so does an explicit null, which names no
    // record.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The search is limited to the caller's tenant, so another tenant's id is refused like a
    // missing one. toInteger() gives 0 for a text such as "7", so the member must already be a
    // number at this point.
    if (m_context.records->find(caller.ownerId, m_family.reference->family, value.toInteger()))
        return std::nullopt;
    return QStringLiteral("The field \"%1\" names no record of yours (%2)")
        .arg(m_family.reference->field, QString::number(value.toInteger()));
}

// Read, update and remove share this reply, so an id too large to parse cannot be told from one
// without a record.
void CrudHandler::notFound(httplib::Response& response) const
{
    HttpJson::fail(response, 404, m_family.label + QStringLiteral(" not found"));
}
