/*
 * Serves the update check and two fixed pages without authenticating the request. The update reply
 * is built on each request from the offer held in the shared context, while the pages come from
 * one small HTML template and use no state.
 */
#include "public_routes.h"

#include "http_json.h"
#include "service_context.h"

#include <httplib.h>

namespace {

// Both texts go into the HTML as they are, so a character such as < or & must already be written
// as an entity by the caller.
std::string page(const char* title, const char* text)
{
    return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title +
           "</title></head>\n<body><h1>" + title + "</h1>\n<p>" + text + "</p></body></html>\n";
}

} // namespace

PublicRoutes::PublicRoutes(const ServiceContext& context) : m_context(context) {}

void PublicRoutes::install(httplib::Server& server)
{
    // The handler captures this, so the object must live as long as the server can call it.
    server.Get("/api/v1/updates/latest",
               [this](const auto& request, auto& response) { latestUpdate(request, response); });
    server.Get("/terms.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(page("Terms of Service",
                                  "This is the local stand-in of the vendor service. It keeps the shop's data in a "
                                  "file on this computer and offers no service terms of its own."),
                             "text/html; charset=utf-8");
    });
    server.Get("/privacy.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(page("Privacy Policy",
                                  "This is the local stand-in of the vendor service. Everything you enter stays in its "
                                  "data file on this computer; nothing is sent anywhere else."),
                             "text/html; charset=utf-8");
    });
}

void PublicRoutes::latestUpdate(const httplib::Request&, httplib::Response& response) const
{
    const UpdateOffer& offer = m_context.updateOffer;
    // "force_update" is the number 1 when forced and the boolean false otherwise, so a reader has
    // to accept both JSON types.
    const QJsonObject data{
        {"version", offer.version},
        {"download_url", offer.downloadUrl},
        {"force_update", offer.forceUpdate ? QJsonValue(1) : QJsonValue(false)},
    };
    HttpJson::send(response, 200, QJsonObject{{"success", true}, {"data", data}});
}
