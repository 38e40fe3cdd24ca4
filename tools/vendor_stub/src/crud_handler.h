#pragma once

#include "caller.h"
#include "stored_record.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct RecordFamily;
struct ServiceContext;

// The routes of one plain record family under /api/v1/<key>: list, read, create, update, delete, and the bulk
// creation where the family has one. Ids in paths are the service's integer ids, looked up in the caller's tenant
// only, so another tenant's id answers 404 like a missing one.
class CrudHandler
{
public:
    CrudHandler(const ServiceContext& context, const RecordFamily& family);

    void install(httplib::Server& server);

private:
    void list(const httplib::Request& request, httplib::Response& response) const;
    void read(const httplib::Request& request, httplib::Response& response) const;
    void create(const httplib::Request& request, httplib::Response& response) const;
    void update(const httplib::Request& request, httplib::Response& response) const;
    void remove(const httplib::Request& request, httplib::Response& response) const;
    void createBulk(const httplib::Request& request, httplib::Response& response) const;

    std::optional<QString> checkReference(const Caller& caller, const QJsonObject& fields) const;
    void notFound(httplib::Response& response) const;
    QJsonObject createdReply(const QString& message, const StoredRecord& record) const;

    const ServiceContext& m_context;
    const RecordFamily& m_family;
};
